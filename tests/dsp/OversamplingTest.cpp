/*
 * Runs blocks through a ChannelProcessor with the oversampling switch on and checks samples and
 * filter states, mostly bit for bit against a scalar model fed the same input and raw values. A
 * ProgramRecord carries the parameters to the processor, while the model takes them as a plain
 * array in the same order, so both must be changed together. Processor and model keep their state
 * from call to call, so each comparison starts with a fresh pair and then gives both the same
 * sequence of blocks. Other tests cover the switch's threshold, chunking, resets and counts that
 * must do nothing.
 */
#include "dsp/ChannelProcessor.h"
#include "model/ScalarModel.h"
#include "support/SameSamples.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// The other parameters keep the record's defaults, so a test that needs the model must read them
// back or repeat them.
ProgramRecord oversampledRecord(float oversample = 1.0f)
{
    ProgramRecord record;
    record.setValue(kOversample, oversample);
    return record;
}

// The upsampler and decimator as the oversampled path steps them beside the
// core: their states after a block are the scalar model's, bit for bit. Two
// samples of 1.0 step up from 0 by 0.25 into 0, 0.04, 0.128, 0.2592,
// 0.42496, 0.57664, 0.69898242, 0.79118848 (0.04 rounds one bit up), so the
// upsampler's second section ends on the last of them.
TEST(Oversampling, UpsamplerAndDecimatorStatesFollowTheModel)
{
    struct Case {
        std::vector<float> input;
        bool replacing;
    };
    const Case cases[] = {
        {{1.0f, 1.0f}, true},
        {{1.0f, 1.0f}, false},
        {noise(7, 11), true},
        {noise(1500, 12), false},
        {{-1.0f, 0.5f, 0.0f, 1.0e-30f, -0.25f}, true},
    };
    // The model reads its values from an array, so they are copied from the record to make sure
    // both sides run with the same numbers.
    const ProgramRecord record = oversampledRecord();
    float raw[6];
    for (int i = 0; i < 6; ++i)
        raw[i] = record.value(i);
    for (const Case& c : cases) {
        const int n = static_cast<int>(c.input.size());
        ChannelProcessor processor;
        ModelChannel model;
        // The output starts at 0.25 so that an adding case has something to add to, and expected
        // is copied before either side writes.
        std::vector<float> output(c.input.size(), 0.25f);
        std::vector<float> expected = output;
        processor.processBlock(c.replacing, c.input.data(), output.data(), n, record, 44100.0f);
        modelBlock(model, c.replacing, c.input.data(), expected.data(), n, raw, 44100.0f);
        EXPECT_EQ(bitsOf(output), bitsOf(expected)) << n;
        EXPECT_EQ(bitsOf(processor.upsampler.previous), bitsOf(model.previous)) << n;
        // The upsampler filter holds two states and the decimator filter three. Comparing them
        // catches a divergence that has not yet reached the output.
        for (int k = 0; k < 2; ++k)
            EXPECT_EQ(bitsOf(processor.upsampler.filter.states[k]), bitsOf(model.up[k])) << n << " up " << k;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(bitsOf(processor.decimator.filter.states[k]), bitsOf(model.down[k])) << n << " down " << k;
    }

    ChannelProcessor processor;
    const float ones[2] = {1.0f, 1.0f};
    float output[2];
    processor.processBlock(true, ones, output, 2, record, 44100.0f);
    EXPECT_EQ(processor.upsampler.previous, 1.0f);
    // Two samples at four sub-samples each give the eight values listed above, and the second
    // section's state must be the eighth.
    EXPECT_EQ(bitsOf(processor.upsampler.filter.states[1]), bitsOf(0.79118848f));
}

// The expected outputs are literals, so this test does not depend on the model: an error shared by
// model and processor would still show here.
TEST(Oversampling, WorkedExample)
{
    ChannelProcessor processor;
    const ProgramRecord record = oversampledRecord();
    const float input[6] = {1.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.5f};
    float output[6];
    processor.processBlock(true, input, output, 6, record, 44100.0f);
    const float expected[6] = {0.089707196f, 0.35519171f, 0.36228183f, 0.18809015f, -0.030260473f, -0.33079794f};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(bitsOf(output[i]), bitsOf(expected[i])) << i << ": " << output[i];
    EXPECT_EQ(bitsOf(processor.envelope.coefficient), bitsOf(0.0027210885f));
    EXPECT_EQ(processor.updateCountdown, 8); // 24 sub-samples into the grid of 32
}

// The switch is on unless the value is below 0.5. A NaN therefore turns it on, as do 7.0 and
// infinity, while -1.0 and the largest float below 0.5 leave it off.
TEST(Oversampling, SwitchValue)
{
    struct Case {
        float value;
        bool oversampled;
    };
    const Case cases[] = {
        {0.5f, true},        {0.49999997f, false}, {1.0f, true},  {0.0f, false},
        {std::numeric_limits<float>::quiet_NaN(), true}, {-1.0f, false}, {7.0f, true},
        {std::numeric_limits<float>::infinity(), true},
    };
    const std::vector<float> input = noise(100, 30);
    for (const Case& c : cases) {
        // A fresh processor starts with the upsampler's previous sample at 0. One reused after an
        // oversampled case would still hold a non-zero value and make the direct path look
        // oversampled.
        ChannelProcessor processor;
        std::vector<float> output(100);
        processor.processBlock(true, input.data(), output.data(), 100, oversampledRecord(c.value), 44100.0f);
        // Only the oversampled path moves the upsampler.
        EXPECT_EQ(processor.upsampler.previous != 0.0f, c.oversampled) << c.value;
    }
}

TEST(Oversampling, BlockLengthsMatchTheModel)
{
    // The lambda lets the record be const once its values are set. 0.75 switches oversampling on
    // just as 1.0 does.
    const ProgramRecord record = [] {
        ProgramRecord r = oversampledRecord(0.75f);
        r.setValue(kDrive, 0.55f);
        r.setValue(kLfoDepth, 0.85f);
        r.setValue(kLfoOffset, 0.9f);
        return r;
    }();
    float raw[6];
    for (int i = 0; i < 6; ++i)
        raw[i] = record.value(i);

    for (bool replacing : {true, false}) {
        for (bool inPlace : {false, true}) {
            // One pair runs through all the counts, so each block starts from the state the last
            // one left, including the empty block at the start.
            ChannelProcessor processor;
            ModelChannel model;
            unsigned seed = 40;
            // The lengths sit around the chunk size of 1024: one below, exact, one above, then
            // 2500 for two full chunks and 452 frames, and 5000 for four and 904.
            for (int count : {0, 1, 1023, 1024, 1025, 2500, 5000}) {
                const std::vector<float> input = noise(static_cast<std::size_t>(count), ++seed);
                // In place, the output begins as the input, so an adding block adds to the input's
                // own samples. Otherwise it gets separate noise from the next seed.
                std::vector<float> output = inPlace ? input : noise(static_cast<std::size_t>(count), ++seed, 0.5f);
                std::vector<float> expected = output;
                processor.processBlock(replacing, inPlace ? output.data() : input.data(), output.data(), count,
                                       record, 44100.0f);
                modelBlock(model, replacing, input.data(), expected.data(), count, raw, 44100.0f);
                ASSERT_EQ(firstDifference(output, expected), -1)
                    << "count " << count << " replacing " << replacing << " in place " << inPlace;
            }
        }
    }
}

// One call of 2500 frames must equal three calls of 1024, 1024 and 452. The split has to fall on
// the chunk bounds, as this is the only division the test claims to be equivalent.
TEST(Oversampling, LongBlockIsChunksOf1024)
{
    const ProgramRecord record = oversampledRecord();
    const std::vector<float> input = noise(2500, 50);

    ChannelProcessor whole;
    std::vector<float> wholeOut(2500);
    whole.processBlock(true, input.data(), wholeOut.data(), 2500, record, 48000.0f);

    ChannelProcessor chunked;
    std::vector<float> chunkedOut(2500);
    int start = 0;
    for (int n : {1024, 1024, 452}) {
        chunked.processBlock(true, input.data() + start, chunkedOut.data() + start, n, record, 48000.0f);
        start += n;
    }
    EXPECT_EQ(firstDifference(wholeOut, chunkedOut), -1);
    // Equal output does not prove equal state, so the phase, countdown, ramp and filter states are
    // compared too. A difference there would be heard only in a later block.
    EXPECT_EQ(bitsOf(whole.lfoPhase), bitsOf(chunked.lfoPhase));
    EXPECT_EQ(whole.updateCountdown, chunked.updateCountdown);
    EXPECT_EQ(bitsOf(whole.biasRamp), bitsOf(chunked.biasRamp));
    EXPECT_EQ(whole.upsampler.filter.states, chunked.upsampler.filter.states);
    EXPECT_EQ(whole.decimator.filter.states, chunked.decimator.filter.states);
    EXPECT_EQ(whole.dcTracker.states, chunked.dcTracker.states);
}

// The processor must read the record anew on each call: the first 1024 frames use the old drive,
// and the next 1024 use 0.9 with the state carried over.
TEST(Oversampling, ParameterStoredBetweenChunksIsHeardFromTheNextChunk)
{
    ProgramRecord record = oversampledRecord();
    const std::vector<float> input = noise(2048, 60);
    ChannelProcessor processor;
    std::vector<float> first(1024), second(1024);
    processor.processBlock(true, input.data(), first.data(), 1024, record, 44100.0f);
    record.setValue(kDrive, 0.9f);
    processor.processBlock(true, input.data() + 1024, second.data(), 1024, record, 44100.0f);

    ModelChannel model;
    // These must equal the record's defaults with the switch at 1.0. If a default changes, the
    // first half stops matching until this array follows.
    float raw[6] = {0.3f, 0.1f, 0.1f, 0.1f, 0.7f, 1.0f};
    std::vector<float> expected(2048);
    modelBlock(model, true, input.data(), expected.data(), 1024, raw, 44100.0f);
    raw[kDrive] = 0.9f;
    modelBlock(model, true, input.data() + 1024, expected.data() + 1024, 1024, raw, 44100.0f);
    first.insert(first.end(), second.begin(), second.end());
    EXPECT_EQ(firstDifference(first, expected), -1);
}

// The values alternate between off and on, so each block after the first changes path. The same
// processor and model run throughout, which means the core's state must pass from one path to the
// other intact.
TEST(Oversampling, SwitchingPathsKeepsTheCoreState)
{
    ProgramRecord record;
    float raw[6] = {0.5f, 0.6f, 0.7f, 0.8f, 0.7f, 0.0f};
    for (int i = 0; i < 6; ++i)
        record.setValue(i, raw[i]);
    ChannelProcessor processor;
    ModelChannel model;
    unsigned seed = 70;
    for (float oversample : {0.0f, 1.0f, 0.2f, 0.5f, 0.49999997f, 0.9f}) {
        record.setValue(kOversample, oversample);
        raw[kOversample] = oversample;
        // 333 is not a multiple of 32, so a path change need not fall on the update grid.
        const std::vector<float> input = noise(333, ++seed);
        std::vector<float> output(333), expected(333);
        processor.processBlock(true, input.data(), output.data(), 333, record, 44100.0f);
        modelBlock(model, true, input.data(), expected.data(), 333, raw, 44100.0f);
        ASSERT_EQ(firstDifference(output, expected), -1) << oversample;
    }
}

// After finite input, reset() must leave the upsampler and decimator as they were. Copies are
// taken first because reset() works on the processor itself.
TEST(Oversampling, ResetLeavesTheOversamplingState)
{
    ChannelProcessor processor;
    const std::vector<float> input = noise(100, 80);
    std::vector<float> output(100);
    processor.processBlock(true, input.data(), output.data(), 100, oversampledRecord(), 44100.0f);

    const Upsampler upsampler = processor.upsampler;
    const Decimator decimator = processor.decimator;
    processor.reset();
    EXPECT_EQ(bitsOf(processor.upsampler.previous), bitsOf(upsampler.previous));
    EXPECT_EQ(processor.upsampler.filter.states, upsampler.filter.states);
    EXPECT_EQ(processor.decimator.filter.states, decimator.filter.states);
    // If the previous sample had been 0, a reset that cleared it would pass the check above, so it
    // has to be non-zero.
    EXPECT_NE(upsampler.previous, 0.0f);
}

// A count of zero or less must return before anything is read, written or updated. The input
// pointer is null, the sentinel stands in the output, and the sample rate differs from the first
// call's.
TEST(Oversampling, NonPositiveCountChangesNothing)
{
    ChannelProcessor processor;
    const std::vector<float> input = noise(10, 90);
    std::vector<float> output(10);
    processor.processBlock(true, input.data(), output.data(), 10, oversampledRecord(), 44100.0f);
    const float phase = processor.lfoPhase;
    const int countdown = processor.updateCountdown;
    const float coefficient = processor.envelope.coefficient;
    processor.envelope.coefficient = 0.5f; // runCore would set it back
    float sentinel = 42.0f;
    for (int count : {0, -1, -4096})
        processor.processBlock(false, nullptr, &sentinel, count, oversampledRecord(), 96000.0f);
    EXPECT_EQ(sentinel, 42.0f);
    EXPECT_EQ(processor.envelope.coefficient, 0.5f);
    EXPECT_EQ(processor.lfoPhase, phase);
    EXPECT_EQ(processor.updateCountdown, countdown);
    // Had the real coefficient been 0.5, the planted value could not show whether the core ran.
    EXPECT_NE(coefficient, 0.5f);
}

// A NaN or infinite sample must not silence the oversampled path for good.
TEST(Oversampling, SwitchingOffRecoversFromNonFiniteInput)
{
    // A recursive filter feeds its state back, so one bad sample can stay in it long after the
    // input is finite again. An infinity does the same, and can turn into a NaN when infinities of
    // opposite sign meet.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()}) {
        ChannelProcessor processor;
        std::vector<float> input = noise(64, 100);
        input[5] = bad;
        std::vector<float> output(64);
        processor.processBlock(true, input.data(), output.data(), 64, oversampledRecord(), 44100.0f);
        // At least one of the two must still be non-finite after the 58 good samples that follow
        // the bad one, or the reset below would have nothing to recover from.
        ASSERT_FALSE(std::isfinite(processor.upsampler.previous) && processor.decimator.filter.finite());

        // Here reset() has to clear the oversampling state, unlike after finite input, where it
        // keeps it. All three parts go to zero, including the upsampler's previous sample.
        processor.reset();
        EXPECT_EQ(bitsOf(processor.upsampler.previous), 0u);
        EXPECT_EQ(processor.upsampler.filter.states, (std::array<float, 2>{}));
        EXPECT_EQ(processor.decimator.filter.states, (std::array<float, 3>{}));
        const std::vector<float> clean = noise(256, 101);
        // The processor is reused, so finite output here shows that nothing non-finite survived
        // the reset elsewhere in the core either.
        processor.processBlock(true, clean.data(), output.data(), 64, oversampledRecord(), 44100.0f);
        for (float y : output)
            ASSERT_TRUE(std::isfinite(y)) << bad;
    }
}

} // namespace
