// What a corrupt session or a broken host hands the effect, each case with
// its answer: states whose values overflow the curves, a good state after
// one of those, rates too small to run at, and parameter lists and queues
// whose counts lie. Each render is compared with the VST 2.x effect given
// the values the case should leave.
#include "Vst2Reference.h"
#include "Vst3Effect.h"
#include "support/ProgramFile.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace {

using namespace vst3;

constexpr float kInf = std::numeric_limits<float>::infinity();

std::vector<std::uint8_t> defaultsWith(int index, float value)
{
    float values[6];
    std::copy(std::begin(kDefaultRaws), std::end(kDefaultRaws), values);
    values[index] = value;
    return programFile(values);
}

std::vector<RawChange> defaultsWithChange(int index, float value, int offset = 0)
{
    std::vector<RawChange> changes;
    for (int i = 0; i < 6; ++i)
        changes.push_back({offset, i, i == index ? value : kDefaultRaws[i]});
    return changes;
}

void expectFinite(const Stereo& out, const std::string& what)
{
    for (std::size_t i = 0; i < out.size(); ++i)
        if (!std::isfinite(out.left[i]) || !std::isfinite(out.right[i])) {
            ADD_FAILURE() << what << ": not finite at frame " << i;
            return;
        }
}

void expectSame(const Stereo& out, const Stereo& expected, const std::string& what)
{
    EXPECT_EQ(firstDifference(out.left, expected.left), -1) << what;
    EXPECT_EQ(firstDifference(out.right, expected.right), -1) << what;
}

struct StateCase {
    const char* name;
    int index;
    float value;
    bool loads;
    float taken; // the raw value the state leaves, when it loads
};

const StateCase kStateCases[] = {
    {"LFO depth 100.0", kLfoDepth, 100.0f, true, 1.0f},
    {"LFO offset 13.8", kLfoOffset, 13.8f, true, 1.0f},
    {"LFO rate 22.2", kLfoRate, 22.2f, true, 1.0f},
    {"gain 1e30", kGain, 1e30f, true, 1.0f},
    {"drive -40", kDrive, -40.0f, true, 0.0f},
    {"the switch 7", kOversample, 7.0f, true, 1.0f},
    {"the switch -7", kOversample, -7.0f, true, 0.0f},
    {"the largest float as depth", kLfoDepth, std::numeric_limits<float>::max(), true, 1.0f},
    {"an infinite depth", kLfoDepth, kInf, false, 0.0f},
    {"an infinite negative gain", kGain, -kInf, false, 0.0f},
    {"a NaN rate", kLfoRate, std::numeric_limits<float>::quiet_NaN(), false, 0.0f},
};

// A state loads as the nearer end of the range, or is refused with nothing
// changed; either way the output is finite and the VST 2.x effect's at the
// values left. A good state loaded after it gives what it gives after that
// block anywhere.
TEST(Vst3HostileHost, StatesBeyondTheRangeLoadAsItsEndsAndNonFiniteOnesAreRefused)
{
    const Stereo in = testInput(3000, 91);
    const std::vector<std::uint8_t> hot = programFile(kHotRaws);
    for (const StateCase& c : kStateCases) {
        for (bool asController : {false, true}) {
            const std::string what = std::string(c.name) + (asController ? " (setComponentState)" : "");
            Vst3Effect effect;
            const std::vector<std::uint8_t> before = effect.state();
            MemoryStream stream(defaultsWith(c.index, c.value));
            const tresult result = asController ? effect.controller()->setComponentState(&stream)
                                                : effect.component()->setState(&stream);
            EXPECT_EQ(result, c.loads ? kResultOk : kResultFalse) << what;
            EXPECT_EQ(effect.state(), c.loads ? defaultsWith(c.index, c.taken) : before) << what;
            effect.start(48000.0);
            Stereo out(3000);
            effect.process(in.left.data(), in.right.data(), out.left.data(), out.right.data(), 1500);
            ASSERT_EQ(effect.setState(hot), kResultOk) << what;
            effect.process(in.left.data() + 1500, in.right.data() + 1500, out.left.data() + 1500,
                           out.right.data() + 1500, 1500);
            std::vector<RawChange> changes =
                c.loads ? defaultsWithChange(c.index, c.taken) : defaultsWithChange(0, kDefaultRaws[0]);
            for (int i = 0; i < 6; ++i)
                changes.push_back({1500, i, std::bit_cast<float>(std::uint32_t{hot[56 + 4 * i]} << 24 |
                                                                 std::uint32_t{hot[57 + 4 * i]} << 16 |
                                                                 std::uint32_t{hot[58 + 4 * i]} << 8 | hot[59 + 4 * i])});
            expectFinite(out, what);
            expectSame(out, vst2Render(in, 48000.0f, changes), what);
        }
    }
}

// Rates below 1 Hz are refused and the rate before kept; 1 Hz runs, and
// with every value at its end the output stays finite.
TEST(Vst3HostileHost, RatesBelowOneHertzAreRefused)
{
    const Stereo in = testInput(4000, 93);
    for (double rate : {1e-45, 1.4e-45, 4e-38, 1e-30, 0.5, std::nextafter(1.0, 0.0)}) {
        Vst3Effect effect;
        ASSERT_EQ(effect.start(96000.0), kResultOk);
        ProcessSetup setup{kRealtime, kSample32, 4096, rate};
        EXPECT_EQ(effect.processor()->setupProcessing(&setup), kResultFalse) << rate;
        Stereo out(in.size());
        effect.process(in.left.data(), in.right.data(), out.left.data(), out.right.data(), 4000);
        expectSame(out, vst2Render(in, 96000.0f), "after the refused rate " + std::to_string(rate));
    }
    for (float raw : {0.0f, 1.0f}) {
        for (float oversample : {0.25f, 1.0f}) {
            Vst3Effect effect;
            ASSERT_EQ(effect.start(1.0), kResultOk);
            std::vector<RawChange> changes;
            ParameterChanges queues;
            for (int i = 0; i < 5; ++i) {
                queues.add(static_cast<ParamID>(i), 0, raw);
                changes.push_back({0, i, raw});
            }
            queues.add(kOversample, 0, oversample < 0.5f ? 0.0 : 1.0);
            changes.push_back({0, kOversample, oversample});
            Stereo out(in.size());
            effect.process(in.left.data(), in.right.data(), out.left.data(), out.right.data(), 4000, &queues);
            const std::string what = "1 Hz at raw " + std::to_string(raw) + ", switch " + std::to_string(oversample);
            expectFinite(out, what);
            expectSame(out, vst2Render(in, 1.0f, changes), what);
        }
    }
}

// A list or a queue that says it holds more than it does, counted calls.
class LyingChanges final : public HostObject<IParameterChanges> {
public:
    LyingChanges(ParameterChanges& real, int32 count) : HostObject(kIParameterChangesIid), real(real), count(count) {}
    int32 VST3_METHOD getParameterCount() override { return count; }
    IParamValueQueue* VST3_METHOD getParameterData(int32 index) override
    {
        ++asked;
        return index < real.getParameterCount() ? real.getParameterData(index) : nullptr;
    }
    IParamValueQueue* VST3_METHOD addParameterData(const ParamID*, int32*) override { return nullptr; }
    int asked = 0;

private:
    ParameterChanges& real;
    int32 count;
};

class LyingQueue final : public HostObject<IParamValueQueue> {
public:
    LyingQueue(ParamValueQueue& real, int32 count) : HostObject(kIParamValueQueueIid), real(real), count(count) {}
    ParamID VST3_METHOD getParameterId() override { return real.getParameterId(); }
    int32 VST3_METHOD getPointCount() override { return count; }
    tresult VST3_METHOD getPoint(int32 index, int32* offset, ParamValue* value) override
    {
        ++asked;
        return real.getPoint(index, offset, value);
    }
    tresult VST3_METHOD addPoint(int32, ParamValue, int32*) override { return kResultFalse; }
    int asked = 0;

private:
    ParamValueQueue& real;
    int32 count;
};

// One real list whose entries a wrapper hands out: the given queue at its
// index, the real list's entries elsewhere.
class ListWith final : public HostObject<IParameterChanges> {
public:
    ListWith(ParameterChanges& real, int32 index, IParamValueQueue* queue)
        : HostObject(kIParameterChangesIid), real(real), index(index), queue(queue)
    {
    }
    int32 VST3_METHOD getParameterCount() override { return real.getParameterCount(); }
    IParamValueQueue* VST3_METHOD getParameterData(int32 i) override
    {
        return i == index ? queue : real.getParameterData(i);
    }
    IParamValueQueue* VST3_METHOD addParameterData(const ParamID*, int32*) override { return nullptr; }

private:
    ParameterChanges& real;
    int32 index;
    IParamValueQueue* queue;
};

// Counts decide nothing: a list that says 2^31 - 1 queues is read to its
// first six entries, a queue that says 10^8 points to the first it cannot
// give, and the points that are there apply.
TEST(Vst3HostileHost, LyingCountsReadOnlyWhatCanMatter)
{
    const Stereo in = testInput(1000, 95);
    const Stereo expected = vst2Render(in, 48000.0f, {{100, kDrive, 0.9f}, {300, kDrive, 0.2f}, {700, kDrive, 0.6f}});
    {
        Vst3Effect effect;
        effect.start(48000.0);
        ParameterChanges real;
        real.add(kDrive, 100, 0.9);
        real.add(kDrive, 300, 0.2);
        real.add(kDrive, 700, 0.6);
        LyingChanges lying(real, std::numeric_limits<int32>::max());
        Stereo out(in.size());
        effect.process(in.left.data(), in.right.data(), out.left.data(), out.right.data(), 1000, &lying);
        expectSame(out, expected, "a list that says 2^31 - 1");
        EXPECT_LE(lying.asked, kNumParameters);
    }
    for (int32 points : {100000000, std::numeric_limits<int32>::max()}) {
        Vst3Effect effect;
        effect.start(48000.0);
        ParameterChanges real;
        real.add(kDrive, 100, 0.9);
        real.add(kDrive, 300, 0.2);
        real.add(kDrive, 700, 0.6);
        LyingQueue queue(real.queue(0), points);
        ListWith list(real, 0, &queue);
        Stereo out(in.size());
        effect.process(in.left.data(), in.right.data(), out.left.data(), out.right.data(), 1000, &list);
        expectSame(out, expected, "a queue that says " + std::to_string(points));
        EXPECT_EQ(queue.asked, 4) << points; // three points and the one it cannot give
    }
    {
        // A second queue for one parameter, and entries past the sixth, are not read.
        Vst3Effect effect;
        effect.start(48000.0);
        ParameterChanges real;
        real.add(kDrive, 100, 0.9);
        real.add(kDrive, 300, 0.2);
        real.add(kDrive, 700, 0.6);
        real.add(kDrive, 50, 0.1, true);
        for (int i = 0; i < 4; ++i)
            real.add(99, 0, 0.5, true);
        real.add(kGain, 10, 0.1);
        Stereo out(in.size());
        effect.process(in.left.data(), in.right.data(), out.left.data(), out.right.data(), 1000, &real);
        expectSame(out, expected, "a second queue for one ID, and a seventh entry");
    }
}

} // namespace
