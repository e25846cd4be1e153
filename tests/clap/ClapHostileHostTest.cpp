// What a corrupt session or a broken host hands Morvanta.clap, each case
// with its answer: states whose values overflow the curves, a good state
// after one of those, rates too small to run at, and counts that lie. Each
// render is compared with the VST 2.x effect given the values the case
// should leave.
#include "ClapFixture.h"
#include "support/ProgramFile.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

std::vector<std::uint8_t> defaultsWith(int index, float value)
{
    float values[6];
    std::copy(std::begin(kDefaultRaws), std::end(kDefaultRaws), values);
    values[index] = value;
    return programFile(values);
}

std::vector<std::uint8_t> savedState(ClapPlugin& plugin)
{
    ByteSink sink;
    EXPECT_TRUE(plugin->save(sink.stream()));
    return sink.bytes();
}

bool finite(const Stereo& s)
{
    for (std::size_t i = 0; i < s.frames(); ++i)
        if (!std::isfinite(s.left[i]) || !std::isfinite(s.right[i]))
            return false;
    return true;
}

struct StateCase {
    const char* name;
    int index;
    float value;
    bool loads;
    float taken; // the raw value the state leaves, when it loads
};

const StateCase kStateCases[] = {
    {"LFO depth 100.0", 2, 100.0f, true, 1.0f},
    {"LFO offset 13.8", 3, 13.8f, true, 1.0f},
    {"LFO rate 22.2", 1, 22.2f, true, 1.0f},
    {"gain 1e30", 4, 1e30f, true, 1.0f},
    {"drive -40", 0, -40.0f, true, 0.0f},
    {"the switch 7", kSwitch, 7.0f, true, 1.0f},
    {"the switch -7", kSwitch, -7.0f, true, 0.0f},
    {"an infinite depth", 2, kInf, false, 0.0f},
    {"an infinite negative gain", 4, -kInf, false, 0.0f},
    {"a NaN rate", 1, std::numeric_limits<float>::quiet_NaN(), false, 0.0f},
};

// A state loads as the nearer end of the range, or is refused with nothing
// changed; the output is finite and the VST 2.x effect's at the values left,
// and a good state loaded next gives what those values give after that block.
TEST(ClapHostileHost, StatesBeyondTheRangeLoadAsItsEndsAndNonFiniteOnesAreRefused)
{
    const Stereo in = Stereo::noise(3000, 97);
    const std::vector<std::pair<int, float>> hot = {{0, 0.62f}, {1, 0.2f}, {2, 0.5f},
                                                    {3, 0.1f},  {4, 0.7f}, {kSwitch, 1.0f}};
    const std::vector<std::uint8_t> hotState = programFile(kHotRaws);
    for (const StateCase& c : kStateCases) {
        ClapPlugin plugin;
        const std::vector<std::uint8_t> before = savedState(plugin);
        ByteSource stream(defaultsWith(c.index, c.value));
        EXPECT_EQ(plugin->load(stream.stream()), c.loads) << c.name;
        EXPECT_EQ(savedState(plugin), c.loads ? defaultsWith(c.index, c.taken) : before) << c.name;
        Stereo out = Stereo::silence(3000);
        plugin->processStereo(in.left.data(), in.right.data(), out.left.data(), out.right.data(), 1500);
        ByteSource good(hotState);
        ASSERT_TRUE(plugin->load(good.stream())) << c.name;
        plugin->processStereo(in.left.data() + 1500, in.right.data() + 1500, out.left.data() + 1500,
                              out.right.data() + 1500, 1500);
        std::vector<std::pair<int, float>> left;
        if (c.loads)
            left.push_back({c.index, c.taken});
        std::vector<RawChange> changes;
        for (const auto& [index, raw] : hot)
            changes.push_back({1500, index, raw});
        EXPECT_TRUE(finite(out)) << c.name;
        EXPECT_TRUE(sameBits(out, vstRender(48000.0f, left, in, {{3000, changes}}))) << c.name;
    }
}

// activate fails below 1 Hz and the plug-in stays inactive; at 1 Hz it runs,
// and with every value at an end the output is finite.
TEST(ClapHostileHost, RatesBelowOneHertzFailActivate)
{
    for (double rate : {1e-45, 1.4e-45, 4e-38, 1e-30, 0.5, std::nextafter(1.0, 0.0)}) {
        ClapPlugin plugin(48000.0, false);
        EXPECT_FALSE(plugin->activate(rate)) << rate;
        EXPECT_TRUE(plugin->activate(44100.0)) << rate;
    }
    const Stereo in = Stereo::noise(4000, 99);
    for (float raw : {0.0f, 1.0f}) {
        for (float oversample : {0.25f, 1.0f}) {
            std::vector<std::pair<int, float>> settings;
            for (int i = 0; i < 5; ++i)
                settings.push_back({i, raw});
            settings.push_back({kSwitch, oversample});
            const Stereo out = clapRender(1.0, settings, in, {{4000, {}}});
            EXPECT_TRUE(finite(out)) << raw << " " << oversample;
            EXPECT_TRUE(sameBits(out, vstRender(1.0f, settings, in, {{4000, {}}}))) << raw << " " << oversample;
        }
    }
}

// An event list that says it holds more than it does, counted calls.
struct LyingEvents {
    const InputEventList& real;
    std::uint32_t size;
    int asked = 0;
    clap::InputEvents record{this, &sizeOf, &get};

    static std::uint32_t CLAP_CALL sizeOf(const clap::InputEvents* list)
    {
        return static_cast<const LyingEvents*>(list->ctx)->size;
    }
    static const clap::EventHeader* CLAP_CALL get(const clap::InputEvents* list, std::uint32_t index)
    {
        auto* self = static_cast<LyingEvents*>(list->ctx);
        ++self->asked;
        const clap::InputEvents* inner = self->real.list();
        return index < inner->size(inner) ? inner->get(inner, index) : nullptr;
    }
};

// Counts decide nothing: a list that says 2^32 - 1 events is read to its
// first missing one, and ports past the first that a count claims are not
// written.
TEST(ClapHostileHost, LyingCountsReadOnlyWhatIsThere)
{
    const Stereo in = Stereo::noise(1000, 101);
    const std::vector<RawChange> changes = {{100, 0, 0.9f}, {600, 4, 0.3f}};
    const Stereo expected = vstRender(48000.0f, {}, in, {{1000, changes}});
    ClapPlugin plugin;
    InputEventList real;
    for (const RawChange& c : changes)
        real.add(parameterEvent(static_cast<std::uint32_t>(c.frame), static_cast<std::uint32_t>(c.index),
                                clapValueOf(c.index, c.raw)));
    LyingEvents lying{real, 0xFFFFFFFFu};
    Stereo out = Stereo::silence(1000);
    float* inputs[2] = {const_cast<float*>(in.left.data()), const_cast<float*>(in.right.data())};
    float* outputs[2] = {out.left.data(), out.right.data()};
    // One port each, the counts saying 1000; the next port's record is the host's own.
    clap::AudioBuffer inPorts[2] = {{inputs, nullptr, 2, 0, 0}, {nullptr, nullptr, 0, 0, 7}};
    clap::AudioBuffer outPorts[2] = {{outputs, nullptr, 2, 0, ~0ull}, {nullptr, nullptr, 0, 0, 7}};
    const clap::Process call{0, 1000, nullptr, inPorts, outPorts, 1000, 1000, &lying.record, nullptr};
    ASSERT_EQ(plugin->process(call), clap::kProcessContinue);
    EXPECT_TRUE(sameBits(out, expected));
    EXPECT_EQ(lying.asked, 3); // two events and the one that is not there
    EXPECT_EQ(outPorts[0].constant_mask, 0u);
    EXPECT_EQ(outPorts[1].constant_mask, 7u);
}

} // namespace
