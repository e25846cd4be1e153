// Long streams through both channels at once, compared bit for bit with the
// scalar model of each channel: different material in each, blocks of every
// kind of length, parameter changes, switching off, stretches of silence
// long enough for every state to decay into subnormal floats, subnormal and
// tiny inputs, and blocks that leave one channel out so that the two fall out
// of step. The state is looked at in the processors now and then, so that it
// goes from the lanes' layout to the processors and back as well as staying
// in lanes for several blocks.
#include "dsp/ProcessStereo.h"
#include "model/ScalarModel.h"
#include "support/SameSamples.h"
#include "support/StreamSettings.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

enum class Material { noise, sine, silence, subnormal, tiny };

// count samples of one kind of material.
std::vector<float> material(Material kind, std::size_t count, std::mt19937& random, float& phase)
{
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<float> samples(count, 0.0f);
    for (float& x : samples) {
        switch (kind) {
        case Material::noise:
            x = 1.3f * unit(random);
            break;
        case Material::sine:
            x = 0.9f * std::sin(phase);
            phase += 0.0123f;
            break;
        case Material::silence:
            break;
        case Material::subnormal:
            x = std::ldexp(unit(random), -130);
            break;
        case Material::tiny:
            x = 1e-36f * unit(random);
            break;
        }
    }
    return samples;
}

bool subnormal(float x) { return std::fpclassify(x) == FP_SUBNORMAL; }

class StereoStream : public testing::TestWithParam<StreamSettings> {};

TEST_P(StereoStream, EachChannelMatchesTheScalarModel)
{
    const StreamSettings settings = GetParam();
    std::mt19937 random(99);
    std::uniform_real_distribution<float> raw(0.0f, 1.0f);
    const int lengths[] = {0, 1, 2, 3, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 64, 100, 511, 512, 1023, 1024, 1025, 3000};
    std::uniform_int_distribution<int> pickLength(0, static_cast<int>(std::size(lengths)) - 1);

    StereoChannels channels;
    ModelChannel models[2];
    ProgramRecord record;
    float values[6];
    float phases[2] = {0.0f, 1.0f};
    bool sawSubnormalStates = false;
    bool sawOutOfStep = false;
    long compared = 0;

    // (material of channel 0, of channel 1, blocks)
    struct Stretch {
        Material left, right;
        int blocks;
        bool long_; // 4096-sample blocks, so that the states have time to decay
    };
    const Stretch stretches[] = {
        {Material::noise, Material::sine, 60, false},       {Material::silence, Material::silence, 12, true},
        {Material::silence, Material::noise, 20, false},    {Material::sine, Material::silence, 10, true},
        {Material::subnormal, Material::tiny, 30, false},   {Material::silence, Material::subnormal, 10, true},
        {Material::noise, Material::noise, 40, false},      {Material::tiny, Material::silence, 10, true},
    };

    int blockNumber = 0;
    for (int round = 0; round < 2; ++round) {
        for (const Stretch& stretch : stretches) {
            for (int b = 0; b < stretch.blocks; ++b, ++blockNumber) {
                if (blockNumber % 9 == 0) {
                    for (int i = 0; i < 5; ++i)
                        values[i] = raw(random);
                    values[5] = settings.oversampled ? 0.5f + 0.5f * raw(random) : 0.49999997f * raw(random);
                    for (int i = 0; i < 6; ++i)
                        record.setValue(i, values[i]);
                }
                const int n = stretch.long_ ? 4096 : lengths[pickLength(random)];
                const std::size_t size = static_cast<std::size_t>(n);
                std::vector<float> input[2] = {material(stretch.left, size, random, phases[0]),
                                               material(stretch.right, size, random, phases[1])};
                std::vector<float> output[2] = {std::vector<float>(size, 0.25f), std::vector<float>(size, -0.5f)};
                std::vector<float> expected[2] = {output[0], output[1]};

                const bool replacing = blockNumber % 4 != 1;
                const bool inPlace = blockNumber % 5 == 2;
                // In the second round a block now and then leaves a channel
                // out, and from then on the channels' update grids differ.
                const int skipped = round == 1 && blockNumber % 23 == 7 ? blockNumber % 2 : -1;
                for (int ch = 0; ch < 2; ++ch)
                    if (inPlace)
                        output[ch] = expected[ch] = input[ch];
                const float* inputs[2];
                float* outputs[2];
                for (int ch = 0; ch < 2; ++ch) {
                    inputs[ch] = ch == skipped ? nullptr : inPlace ? output[ch].data() : input[ch].data();
                    outputs[ch] = output[ch].data();
                }
                processStereo(channels, replacing, inputs, outputs, n, record, settings.sampleRate);
                const bool look = blockNumber % 3 == 0;
                for (int ch = 0; ch < 2; ++ch) {
                    if (ch != skipped)
                        modelBlock(models[ch], replacing, input[ch].data(), expected[ch].data(), n, values,
                                   settings.sampleRate);
                    const long at = firstDifference(output[ch].data(), n, expected[ch].data(), n);
                    ASSERT_EQ(at, -1) << "block " << blockNumber << " channel " << ch << " sample " << at << ": "
                                      << output[ch][at] << " vs " << expected[ch][at];
                    compared += n;
                    if (look)
                        sawSubnormalStates = sawSubnormalStates || subnormal(channels.processor(ch).dcTracker.states[2]);
                }
                if (look)
                    sawOutOfStep = sawOutOfStep ||
                                   channels.processor(0).updateCountdown != channels.processor(1).updateCountdown;
                if (blockNumber % 97 == 96)
                    for (int ch = 0; ch < 2; ++ch) {
                        channels.processor(ch).reset();
                        modelReset(models[ch]);
                    }
            }
        }
    }
    EXPECT_TRUE(sawSubnormalStates);
    EXPECT_GT(compared, 500000);
    for (int ch = 0; ch < 2; ++ch) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(channels.processor(ch).lfoPhase),
                  std::bit_cast<std::uint32_t>(models[ch].phase));
        EXPECT_EQ(channels.processor(ch).updateCountdown, models[ch].countdown);
    }
    EXPECT_TRUE(sawOutOfStep);
}

INSTANTIATE_TEST_SUITE_P(BothPaths, StereoStream,
                         testing::Values(StreamSettings{"DirectAt44100", 44100.0f, false},
                                         StreamSettings{"DirectAt96000", 96000.0f, false},
                                         StreamSettings{"OversampledAt44100", 44100.0f, true},
                                         StreamSettings{"OversampledAt48000", 48000.0f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
