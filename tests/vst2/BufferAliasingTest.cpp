// Whatever channel pointers a host passes, one buffer for several of them or
// one channel's output as the other's input, the effect gives what channel
// 0's whole block followed by channel 1's gives: the scalar model run that
// way over the same memory. Both paths, both process calls, a short and a
// long block.
#include "model/ScalarModel.h"
#include "support/PluginFixture.h"
#include "support/SameSamples.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Where each channel's input and output start in one arena of floats.
struct Layout {
    const char* name;
    int in0, in1, out0, out1;
};

constexpr int kGap = 8000; // more than the longest block: apart means no overlap

const Layout kLayouts[] = {
    {"Separate", 0, kGap, 2 * kGap, 3 * kGap},
    {"InPlace", 0, kGap, 0, kGap},
    {"InputsShareABuffer", 0, 0, kGap, 2 * kGap},
    {"OutputOfChannel0IsInputOfChannel1", 0, kGap, kGap, 2 * kGap},
    {"OutputOfChannel1IsInputOfChannel0", 0, kGap, 2 * kGap, 0},
    {"ChannelsSwappedInPlace", 0, kGap, kGap, 0},
    {"OutputsShareABuffer", 0, kGap, 2 * kGap, 2 * kGap},
    {"EverythingOneBuffer", 0, 0, 0, 0},
    {"OutputAFewSamplesIntoItsInput", 0, kGap, 3, kGap + 5},
    {"OutputAFewSamplesBeforeItsInput", 10, kGap + 10, 7, kGap + 3},
    {"OutputOfChannel1PartlyOverInputOfChannel0", 0, kGap, 2 * kGap, 17},
    {"OutputsOverlapPartly", 0, kGap, 2 * kGap, 2 * kGap + 9},
};

struct Case {
    Layout layout;
    bool oversampled;
    bool replacing;
    int frames;
};

std::string caseName(const testing::TestParamInfo<Case>& info)
{
    const Case& c = info.param;
    return std::string(c.layout.name) + (c.oversampled ? "Oversampled" : "Direct") +
           (c.replacing ? "Replacing" : "Accumulating") + std::to_string(c.frames);
}

std::vector<Case> allCases()
{
    std::vector<Case> cases;
    for (const Layout& layout : kLayouts)
        for (bool oversampled : {false, true})
            for (bool replacing : {true, false})
                for (int frames : {5, 2100})
                    cases.push_back({layout, oversampled, replacing, frames});
    return cases;
}

class BufferAliasing : public testing::TestWithParam<Case> {};

TEST_P(BufferAliasing, IsChannel0ThenChannel1)
{
    const Case c = GetParam();
    const Layout& l = c.layout;
    const float raw[6] = {0.55f, 0.8f, 0.7f, 0.6f, 0.65f, c.oversampled ? 1.0f : 0.0f};

    vst2::HostedEffect effect(builtPlugin());
    for (int i = 0; i < 6; ++i)
        effect.setParameter(i, raw[i]);
    ModelChannel model0, model1;

    std::vector<float> arena = noise(4 * kGap, 7);
    std::vector<float> expected = arena;
    // Two blocks, so the second starts from states the first left.
    for (int block = 0; block < 2; ++block) {
        float* a = arena.data();
        effect.processStereo(c.replacing, a + l.in0, a + l.in1, a + l.out0, a + l.out1, c.frames);
        float* e = expected.data();
        modelBlock(model0, c.replacing, e + l.in0, e + l.out0, c.frames, raw, 44100.0f);
        modelBlock(model1, c.replacing, e + l.in1, e + l.out1, c.frames, raw, 44100.0f);
        ASSERT_EQ(firstDifference(arena, expected), -1) << "block " << block;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, BufferAliasing, testing::ValuesIn(allCases()), caseName);

} // namespace
