// Long random streams through the processor, compared bit for bit with the
// scalar model: random block lengths (0 and 1 included), parameter changes
// between blocks, both store variants, in place and not, and resets.
#include "dsp/ChannelProcessor.h"
#include "model/ScalarModel.h"
#include "support/SameSamples.h"
#include "support/StreamSettings.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// Each StreamSettings gives a name for the test, a sample rate and the path to take. The path
// stays the same for the whole stream.
class LongStream : public testing::TestWithParam<StreamSettings> {};

TEST_P(LongStream, MatchesTheScalarModel)
{
    const StreamSettings settings = GetParam();
    // The fixed seed makes every run draw the same stream, so a failing block number can be
    // reproduced.
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> sample(-1.5f, 1.5f);
    std::uniform_real_distribution<float> raw(0.0f, 1.0f);
    // Up to 2600 frames on the oversampled path lets one block span three chunks of 1024.
    std::uniform_int_distribution<int> length(0, settings.oversampled ? 2600 : 700);

    ChannelProcessor processor;
    ModelChannel model;
    ProgramRecord record;
    float values[6];

    std::vector<float> input, output, expected;
    long compared = 0;
    for (int block = 0; block < 600; ++block) {
        for (int i = 0; i < 5; ++i)
            values[i] = raw(random);
        // The switch value varies too, but stays on its side of 0.5: from 0.5 up when oversampled,
        // at most 0.49999997 when not.
        values[5] = settings.oversampled ? 0.5f + 0.5f * raw(random) : 0.49999997f * raw(random);
        for (int i = 0; i < 6; ++i)
            record.setValue(i, values[i]);

        // The cycles of 7, 3 and 5 blocks share no factor, so every combination of length kind,
        // replacing and in place comes up within 105 blocks.
        const int kind = block % 7;
        const int n = kind == 0 ? 0 : kind == 1 ? 1 : length(random);
        input.resize(n);
        for (float& x : input)
            x = sample(random);
        output.assign(n, 0.0f);
        // The output starts as noise because an adding block mixes into what is already there.
        for (float& y : output)
            y = sample(random);
        expected = output;

        const bool replacing = block % 3 != 0;
        const bool inPlace = block % 5 == 0;
        if (inPlace)
            output = input;
        // In place, the old output is the input itself, so the model's buffer must start from it
        // as well for adding blocks to agree.
        if (inPlace)
            expected = input;
        processor.processBlock(replacing, inPlace ? output.data() : input.data(), output.data(), n, record,
                               settings.sampleRate);
        modelBlock(model, replacing, input.data(), expected.data(), n, values, settings.sampleRate);

        const long at = firstDifference(output.data(), n, expected.data(), n);
        // The state carries over, so one wrong block would spoil the later ones, and the test
        // stops at the first. The message is evaluated only on failure, when the index is not -1.
        ASSERT_EQ(at, -1) << "block " << block << " sample " << at << ": " << output[at] << " vs " << expected[at];
        compared += n;

        // Both sides are reset after blocks 49, 99 and so on up to 599, so the state checks after
        // the loop follow a reset.
        if (block % 50 == 49) {
            processor.reset();
            modelReset(model);
        }
    }
    // This guards against a stream of mostly empty blocks passing without having compared much.
    EXPECT_GT(compared, 100000);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(processor.lfoPhase), std::bit_cast<std::uint32_t>(model.phase));
    EXPECT_EQ(processor.updateCountdown, model.countdown);
}

// The lambda names each instance after its settings. The same name may appear in both suites
// because the prefix keeps them apart.
INSTANTIATE_TEST_SUITE_P(DirectPath, LongStream,
                         testing::Values(StreamSettings{"at44100", 44100.0f, false},
                                         StreamSettings{"at48000", 48000.0f, false},
                                         StreamSettings{"at96000", 96000.0f, false},
                                         StreamSettings{"at500", 500.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Oversampled, LongStream,
                         testing::Values(StreamSettings{"at44100", 44100.0f, true},
                                         StreamSettings{"at48000", 48000.0f, true},
                                         StreamSettings{"at22050", 22050.0f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
