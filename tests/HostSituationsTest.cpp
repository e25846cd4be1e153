// One table of host situations through the entry points of all four
// formats: each row gives the same output bits in every format that can
// express it. The reference is the VST 2.x effect driven through main with
// the raw values the row stands for, set between pieces of the block.
#include "clap/ClapFixture.h"
#include "lv2/Lv2Plugin.h"
#include "lv2/Ports.h"
#include "vst3/Vst3Effect.h"

#include "dsp/NormalizedValue.h"
#include "dsp/Parameters.h"
#include "presets/ProgramState.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <optional>
#include <thread>

namespace {

constexpr double kRate = 48000.0;
constexpr int kFrames = 256;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// What output buffers hold before a call, so that a channel left alone shows.
constexpr float kStale = 5.0f;

// A host's change: a value from 0 to 1 (VST3, CLAP) at a frame of a block.
struct HostChange {
    int frame;
    int index;
    double value;
};

struct HostBlock {
    int frames;
    std::vector<HostChange> changes;
};

Stereo vst3Render(const Stereo& in, const std::vector<HostBlock>& blocks, bool missingRight = false)
{
    Vst3Effect effect;
    EXPECT_EQ(effect.start(kRate), vst3::kResultOk);
    Stereo out = Stereo::filled(in.frames(), kStale);
    int start = 0;
    for (const HostBlock& block : blocks) {
        ParameterChanges changes;
        for (const HostChange& change : block.changes)
            changes.add(static_cast<vst3::ParamID>(change.index), change.frame, change.value);
        effect.process(in.left.data() + start, missingRight ? nullptr : in.right.data() + start,
                       out.left.data() + start, out.right.data() + start, block.frames, &changes);
        start += block.frames;
    }
    return out;
}

Stereo clapRenderHost(const Stereo& in, const std::vector<HostBlock>& blocks, bool missingRight = false)
{
    ClapPlugin plugin(kRate);
    Stereo out = Stereo::filled(in.frames(), kStale);
    std::size_t start = 0;
    for (const HostBlock& block : blocks) {
        InputEventList events;
        for (const HostChange& change : block.changes)
            events.add(parameterEvent(static_cast<std::uint32_t>(change.frame),
                                      static_cast<std::uint32_t>(change.index), change.value));
        plugin->processStereo(in.left.data() + start, missingRight ? nullptr : in.right.data() + start,
                              out.left.data() + start, out.right.data() + start,
                              static_cast<std::uint32_t>(block.frames), &events);
        start += static_cast<std::size_t>(block.frames);
    }
    return out;
}

// An LV2 run of one block with these control port values; the ports not
// given are not connected and keep the defaults.
Stereo lv2Render(const Stereo& in, const std::vector<std::pair<int, float>>& ports, bool missingRight = false)
{
    Lv2Instance instance(kRate);
    float controls[kNumParameters] = {};
    bool connected[kNumParameters] = {};
    for (const auto& [index, value] : ports) {
        controls[index] = value;
        connected[index] = true;
    }
    for (int i = 0; i < kNumParameters; ++i)
        instance.connect(static_cast<std::uint32_t>(i), connected[i] ? &controls[i] : nullptr);
    Stereo out = Stereo::filled(in.frames(), kStale);
    instance.connectAudio(in.left.data(), missingRight ? nullptr : in.right.data(), out.left.data(),
                          out.right.data());
    instance.activate();
    instance.run(static_cast<std::uint32_t>(in.frames()));
    return out;
}

Stereo vst2Reference(const Stereo& in, const std::vector<Block>& blocks)
{
    return vstRender(static_cast<float>(kRate), {}, in, blocks);
}

// A value as a host sets it: the expected raw value, and the value VST3
// and CLAP give, and the LV2 port value where LV2 can give one.
struct ValueRow {
    const char* what;
    int index;
    double value;
    std::optional<float> port;
    float raw;
};

const float kNaNf = std::numeric_limits<float>::quiet_NaN();
const float kInff = std::numeric_limits<float>::infinity();

const ValueRow kValueRows[] = {
    {"NaN: the default", kDrive, kNaN, kNaNf, 0.3f},
    {"NaN: the default", kLfoRate, kNaN, kNaNf, 0.1f},
    {"NaN: the default", kGain, kNaN, kNaNf, 0.7f},
    {"NaN: the switch's default, off", kOversample, kNaN, kNaNf, 0.25f},
    {"below the range", kDrive, -0.5, -1e30f, 0.0f},
    {"minus infinity", kGain, -kInf, -kInff, 0.0f},
    {"above the range", kDrive, 1.5, 1e30f, 1.0f},
    {"infinity", kLfoDepth, kInf, kInff, 1.0f},
    {"the lower end", kLfoOffset, 0.0, std::nullopt, 0.0f},
    {"the upper end", kLfoOffset, 1.0, std::nullopt, 1.0f},
    {"within the range", kLfoDepth, 0.6, std::nullopt, 0.6f},
    {"the switch just below one half: off", kOversample, 0.49, 0.49f, 0.25f},
    {"the switch at one half: on", kOversample, 0.5, 0.5f, 1.0f},
    {"the switch at 0: off", kOversample, 0.0, 0.0f, 0.25f},
    {"the switch below the range: off", kOversample, -3.0, -3.0f, 0.25f},
    {"the switch above the range: on", kOversample, 7.0, 7.0f, 1.0f},
};

TEST(HostSituations, AValueGivesOneRawValueInEveryFormat)
{
    const Stereo in = Stereo::noise(kFrames, 11);
    for (const ValueRow& row : kValueRows) {
        SCOPED_TRACE(std::string(kParameters[row.index].name) + ": " + row.what);
        const Stereo reference = vst2Reference(in, {{kFrames, {{0, row.index, row.raw}}}});
        EXPECT_TRUE(sameBits(vst3Render(in, {{kFrames, {{0, row.index, row.value}}}}), reference)) << "VST3";
        EXPECT_TRUE(sameBits(clapRenderHost(in, {{kFrames, {{0, row.index, row.value}}}}), reference)) << "CLAP";
        if (row.port) {
            EXPECT_TRUE(sameBits(lv2Render(in, {{row.index, *row.port}}), reference)) << "LV2";
        }

        // What the host reads back is the raw value's.
        Vst3Effect vst3;
        ASSERT_EQ(vst3.start(kRate), vst3::kResultOk);
        vst3.controller()->setParamNormalized(static_cast<vst3::ParamID>(row.index), row.value);
        EXPECT_EQ(vst3.values()[static_cast<std::size_t>(row.index)], normalizedFromRaw(row.index, row.raw));
        ClapPlugin clap(kRate);
        InputEventList events;
        events.add(parameterEvent(0, static_cast<std::uint32_t>(row.index), row.value));
        clap->flush(events);
        EXPECT_EQ(clap->value(static_cast<std::uint32_t>(row.index)), normalizedFromRaw(row.index, row.raw));
    }
}

// Timed changes, which VST3 and CLAP carry: the blocks as the host sends
// them, and the raw values at the frames where they apply.
struct TimedRow {
    const char* what;
    std::vector<HostBlock> host;
    std::vector<Block> reference;
};

TEST(HostSituations, TimedChangesApplyAlikeInVst3AndClap)
{
    const std::vector<TimedRow> rows = {
        {"several changes at one offset, in list order",
         {{kFrames, {{64, kDrive, 0.9}, {64, kDrive, 0.2}, {64, kGain, 0.5}}}},
         {{kFrames, {{64, kDrive, 0.9f}, {64, kDrive, 0.2f}, {64, kGain, 0.5f}}}}},
        {"a change past the end applies after the block",
         {{kFrames, {{1000, kDrive, 0.9}}}, {kFrames, {}}},
         {{kFrames, {{kFrames, kDrive, 0.9f}}}, {kFrames, {}}}},
        {"a block of zero frames carries its changes",
         {{0, {{0, kGain, 0.2}}}, {kFrames, {}}},
         {{0, {{0, kGain, 0.2f}}}, {kFrames, {}}}},
        {"a change at the last frame",
         {{kFrames, {{kFrames - 1, kLfoDepth, 1.0}}}},
         {{kFrames, {{kFrames - 1, kLfoDepth, 1.0f}}}}},
        {"out-of-range and NaN values in a block",
         {{kFrames, {{10, kDrive, 4.0}, {20, kGain, kNaN}, {30, kOversample, 0.5}}}},
         {{kFrames, {{10, kDrive, 1.0f}, {20, kGain, 0.7f}, {30, kOversample, 1.0f}}}}},
        {"the switch at 0.49 in a block",
         {{kFrames, {{0, kOversample, 1.0}, {100, kOversample, 0.49}}}},
         {{kFrames, {{0, kOversample, 1.0f}, {100, kOversample, 0.25f}}}}},
    };
    for (const TimedRow& row : rows) {
        SCOPED_TRACE(row.what);
        int total = 0;
        for (const HostBlock& block : row.host)
            total += block.frames;
        const Stereo in = Stereo::noise(static_cast<std::size_t>(total), 12);
        const Stereo reference = vst2Reference(in, row.reference);
        EXPECT_TRUE(sameBits(vst3Render(in, row.host), reference)) << "VST3";
        EXPECT_TRUE(sameBits(clapRenderHost(in, row.host), reference)) << "CLAP";
    }
}

// An output whose input is missing hears silence and is written, in every
// format; the VST 2.x effect is given the same null pointer.
TEST(HostSituations, AMissingInputIsSilenceInEveryFormat)
{
    const Stereo given = Stereo::noise(kFrames, 13);
    Stereo silentRight = given;
    std::fill(silentRight.right.begin(), silentRight.right.end(), 0.0f);
    const Stereo reference = vst2Reference(silentRight, {{kFrames, {}}});

    vst2::HostedEffect effect(builtPlugin());
    effect.setSampleRate(static_cast<float>(kRate));
    effect.setMainsOn(true);
    Stereo vst2 = Stereo::filled(kFrames, kStale);
    effect.processStereo(true, given.left.data(), nullptr, vst2.left.data(), vst2.right.data(), kFrames);
    EXPECT_TRUE(sameBits(vst2, reference)) << "VST 2.x";
    EXPECT_TRUE(sameBits(vst3Render(given, {{kFrames, {}}}, true), reference)) << "VST3";
    EXPECT_TRUE(sameBits(clapRenderHost(given, {{kFrames, {}}}, true), reference)) << "CLAP";
    EXPECT_TRUE(sameBits(lv2Render(given, {}, true), reference)) << "LV2";
}

// A rate no format takes is refused, and the effect runs on as it was.
TEST(HostSituations, ABadSampleRateIsRefusedInEveryFormat)
{
    const Stereo in = Stereo::noise(kFrames, 14);
    const Stereo reference = vst2Reference(in, {{kFrames, {}}});
    for (double rate : {0.0, -1.0, 0.5, kNaN, kInf, 1e300}) {
        SCOPED_TRACE(rate);
        vst2::HostedEffect effect(builtPlugin());
        effect.setSampleRate(static_cast<float>(kRate));
        effect.setSampleRate(static_cast<float>(rate));
        effect.setMainsOn(true);
        Stereo vst2 = Stereo::silence(kFrames);
        effect.processStereo(true, in.left.data(), in.right.data(), vst2.left.data(), vst2.right.data(), kFrames);
        EXPECT_TRUE(sameBits(vst2, reference)) << "VST 2.x";

        Vst3Effect vst3;
        ASSERT_EQ(vst3.start(kRate), vst3::kResultOk);
        vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, 4096, rate};
        EXPECT_EQ(vst3.processor()->setupProcessing(&setup), vst3::kResultFalse) << "VST3";
        Stereo out = Stereo::silence(kFrames);
        vst3.process(in.left.data(), in.right.data(), out.left.data(), out.right.data(), kFrames);
        EXPECT_TRUE(sameBits(out, reference)) << "VST3";

        ClapPlugin clap(kRate, false);
        EXPECT_FALSE(clap->activate(rate)) << "CLAP";
        EXPECT_THROW(Lv2Instance{rate}, std::runtime_error) << "LV2";
    }
}

const Stereo& hotInput()
{
    static const Stereo in = Stereo::noise(kFrames, 15);
    return in;
}

std::vector<std::uint8_t> programState(std::initializer_list<float> values)
{
    Program program{};
    int i = 0;
    for (float value : values)
        program.values[i++] = value;
    std::snprintf(program.name, sizeof program.name, "Row");
    return programStateBytes(program);
}

// A state loaded while active reaches the next block whole, and one loaded
// while another thread processes leaves a whole program behind, in the
// formats that have states.
TEST(HostSituations, AStateLoadedWhileProcessingArrivesWhole)
{
    const std::vector<std::uint8_t> hot = programState({0.6f, 0.1f, 0.6f, 0.1f, 0.6f, 1.0f});
    const std::vector<std::uint8_t> calm = programState({0.2f, 0.5f, 0.0f, 0.9f, 0.4f, 0.25f});
    const Stereo& in = hotInput();
    const Stereo reference = vst2Reference(
        in, {{kFrames,
              {{0, kDrive, 0.6f}, {0, kLfoRate, 0.1f}, {0, kLfoDepth, 0.6f}, {0, kLfoOffset, 0.1f},
               {0, kGain, 0.6f}, {0, kOversample, 1.0f}}}});

    Vst3Effect vst3;
    ASSERT_EQ(vst3.start(kRate), vst3::kResultOk);
    ASSERT_EQ(vst3.setState(hot), vst3::kResultOk);
    Stereo out = Stereo::silence(kFrames);
    vst3.process(in.left.data(), in.right.data(), out.left.data(), out.right.data(), kFrames);
    EXPECT_TRUE(sameBits(out, reference)) << "VST3";

    ClapPlugin clap(kRate);
    ByteSource source(hot);
    ASSERT_TRUE(clap->load(source.stream()));
    Stereo clapOut = Stereo::silence(kFrames);
    clap->processStereo(in.left.data(), in.right.data(), clapOut.left.data(), clapOut.right.data(), kFrames);
    EXPECT_TRUE(sameBits(clapOut, reference)) << "CLAP";

    // A value the host sets after the load and before the next block holds
    // over the loaded one.
    const Stereo edited = vst2Reference(
        in, {{kFrames,
              {{0, kDrive, 0.9f}, {0, kLfoRate, 0.1f}, {0, kLfoDepth, 0.6f}, {0, kLfoOffset, 0.1f},
               {0, kGain, 0.6f}, {0, kOversample, 1.0f}}}});
    Vst3Effect later;
    ASSERT_EQ(later.start(kRate), vst3::kResultOk);
    ASSERT_EQ(later.setState(hot), vst3::kResultOk);
    ASSERT_EQ(later.controller()->setParamNormalized(kDrive, 0.9), vst3::kResultOk);
    later.process(in.left.data(), in.right.data(), out.left.data(), out.right.data(), kFrames);
    EXPECT_TRUE(sameBits(out, edited)) << "VST3, a value set after a load";

    // Loads racing a processing thread: what is left is the last program,
    // whole, in the values and the saved state.
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        Stereo block = Stereo::silence(64);
        const Stereo input = Stereo::noise(64, 16);
        while (!stop.load()) {
            vst3.process(input.left.data(), input.right.data(), block.left.data(), block.right.data(), 64);
            clap->processStereo(input.left.data(), input.right.data(), block.left.data(), block.right.data(), 64);
        }
    });
    for (int i = 0; i < 200; ++i) {
        const std::vector<std::uint8_t>& bytes = i % 2 ? hot : calm;
        EXPECT_EQ(vst3.setState(bytes), vst3::kResultOk);
        ByteSource racing(bytes);
        EXPECT_TRUE(clap->load(racing.stream()));
    }
    stop.store(true);
    audio.join();
    EXPECT_EQ(vst3.state(), hot);
    ByteSink sink;
    ASSERT_TRUE(clap->save(sink.stream()));
    EXPECT_EQ(sink.bytes(), hot);
}

} // namespace
