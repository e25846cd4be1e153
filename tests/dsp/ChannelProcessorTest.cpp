/*
 * Pins one channel's processing, its parameter curves, saturator and phase wrap to exact floats,
 * mostly by bit pattern. The tests feed short signals through processBlock, or runCore directly,
 * then read the processor's public state as well as its output. What carries from call to call is
 * the LFO phase, the bias ramp and its step, the filter sections and updateCountdown, which puts
 * an update on every 32nd sample of the stream. Several tests run two processors over one input
 * with different block cuts, store modes or buffers and expect identical results.
 */
#include "dsp/ChannelProcessor.h"
#include "dsp/ParameterCurves.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Comparing bit patterns allows no rounding slack and tells -0 from +0, which == treats as equal.
std::uint32_t bits(float x) { return std::bit_cast<std::uint32_t>(x); }

// Fills parameters from index 0 upwards in list order; indices beyond the list keep the record's
// defaults.
ProgramRecord recordWith(std::initializer_list<float> raw)
{
    ProgramRecord record;
    int i = 0;
    for (float v : raw)
        record.setValue(i++, v);
    return record;
}

TEST(ChannelProcessor, WorkedExampleAtHostRate)
{
    ChannelProcessor processor;
    const ProgramRecord defaults;
    const float input[6] = {1.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.5f};
    float output[6];
    processor.processBlock(true, input, output, 6, defaults, 44100.0f);

    const float expected[6] = {0.5776518f, -2.2096283e-06f, -4.3705195e-06f,
                               -7.2042667e-06f, -0.57766247f, 0.44818729f};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(bits(output[i]), bits(expected[i])) << "sample " << i << ": " << output[i];
    EXPECT_EQ(bits(processor.lfoPhase), bits(0.00030539467f));
    // Sample 0 was an update and six samples of its interval are used up, so 32 - 6 = 26 remain.
    EXPECT_EQ(processor.updateCountdown, 26);
    EXPECT_EQ(bits(processor.biasStep), bits(2.8923134e-08f));
}

TEST(ChannelProcessor, SectionCoefficientFollowsTheRate)
{
    struct Case {
        float rate;
        float coefficient;
    };
    // The expected values fit 480 / rate capped at 0.9: 480 / 48000 is 0.01, while 480 / 533 is
    // about 0.9006 and already meets the cap.
    const Case cases[] = {
        {44100.0f, 0.010884354f}, {48000.0f, 0.0099999998f}, {176400.0f, 0.0027210885f},
        {533.0f, 0.89999998f},    {500.0f, 0.89999998f},     {1.0f, 0.89999998f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bits(sectionCoefficient(c.rate)), bits(c.coefficient)) << c.rate;
}

TEST(ChannelProcessor, CoreSetsTheSharedCoefficientAndTheIncrement)
{
    ChannelProcessor processor;
    const ProgramRecord defaults;
    // With zero frames the null buffers are not read, yet the coefficient is still derived from
    // the rate and given to all three filter sections.
    processor.runCore<ChannelProcessor::Store::replace>(nullptr, nullptr, 0, defaults, 44100.0f);
    EXPECT_EQ(bits(processor.envelope.coefficient), bits(0.010884354f));
    EXPECT_EQ(bits(processor.dcTracker.coefficient), bits(0.010884354f));
    EXPECT_EQ(bits(processor.biasSmoother.coefficient), bits(0.010884354f));

    const float one = 1.0f;
    float out;
    // Reaching the same phase as the six-sample example shows that the empty call above neither
    // advanced the LFO nor used up an update.
    processor.runCore<ChannelProcessor::Store::replace>(&one, &out, 1, defaults, 44100.0f);
    EXPECT_EQ(bits(processor.lfoPhase), bits(0.00030539467f)); // the first sample is an update
}

TEST(ChannelProcessor, ParameterCurvesAtTheEndsAndDefaults)
{
    struct Case {
        float (*curve)(float);
        float raw;
        float expected;
    };
    // The values follow powers of two whose exponent is linear in the raw value r: drive 2^(13r -
    // 2.6), rate and gain 2^(6r - 4.5), depth 2^(10r - 9). So drive is 1 at 0.2, gain is 1 at
    // 0.75, and gain at raw 0 is about 0.044, not silence. The ends of depth lie one float step
    // above the exact power.
    const Case cases[] = {
        {driveFactor, 0.0f, 0.16493848f},   {driveFactor, 0.3f, 2.4622891f},   {driveFactor, 1.0f, 1351.176f},
        {driveFactor, 0.2f, 1.0f},          {lfoRate, 0.0f, 0.044194173f},     {lfoRate, 0.1f, 0.066985838f},
        {lfoRate, 1.0f, 2.8284271f},        {lfoDepth, 0.0f, 0.0019531252f},   {lfoDepth, 0.1f, 0.0039062505f},
        {lfoDepth, 1.0f, 2.0000002f},       {lfoOffset, 1.0f, 2.0000002f},     {outputGain, 0.0f, 0.044194173f},
        {outputGain, 0.7f, 0.81225234f},    {outputGain, 1.0f, 2.8284271f},    {outputGain, 0.75f, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bits(c.curve(c.raw)), bits(c.expected)) << c.raw;
}

TEST(ChannelProcessor, SaturatorValues)
{
    struct Case {
        float y;
        float expected;
    };
    // In double, 1 + 2^-53 rounds back to 1 but 1 + 2^-52 does not, so the table expects a signed
    // zero for the first and 2^-52 for the second.
    const float tiny = std::ldexp(1.0f, -53);
    // The results fit 1 - 1 / (1 + |y|) with the sign of y: 3 gives 1 - 1/4 = 0.75, and infinity
    // gives 1 where y / (1 + |y|) would be NaN.
    const Case cases[] = {
        {1.0f, 0.5f},    {3.0f, 0.75f},   {-1.0f, -0.5f},     {0.0f, 0.0f},        {-0.0f, -0.0f},
        {kInf, 1.0f},    {-kInf, -1.0f},  {tiny, 0.0f},       {-tiny, -0.0f},      {33554432.0f, 1.0f},
        {-1e30f, -1.0f}, {1e-30f, 0.0f},  {std::ldexp(1.0f, -52), std::ldexp(1.0f, -52)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bits(saturate(c.y)), bits(c.expected)) << c.y;
    EXPECT_TRUE(std::isnan(saturate(kNaN)));
    // At 2^25 the result is close enough to 1 to round to it; two lower, it still rounds to the
    // float just below 1.
    EXPECT_LT(saturate(33554430.0f), 1.0f);
}

TEST(ChannelProcessor, PhaseWrapEndsForEveryPhase)
{
    struct Case {
        float phase;
        float expected;
    };
    // Phases above 3.1415927 come down in steps of 31.415926 until they no longer exceed it: 100
    // less three steps is about 5.75, still too large, so a fourth comes off. Negative phases are
    // left as they are, and non-finite ones become 0.
    const Case cases[] = {
        {3.1415927f, 3.1415927f},
        {-100.0f, -100.0f},
        {3.2f, static_cast<float>(double(3.2f) - double(31.415926f))},
        {100.0f, static_cast<float>(double(100.0f) - 4 * double(31.415926f))},
        {kInf, 0.0f},
        {-kInf, 0.0f},
        {kNaN, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bits(wrapPhase(c.phase)), bits(c.expected)) << c.phase;

    // Floats near 1e20 lie much further apart than one step, so repeated subtraction in float
    // would never make progress.
    for (float huge : {1e6f, 1e20f, 3e38f}) {
        const float wrapped = wrapPhase(huge);
        EXPECT_LE(wrapped, 3.1415927f) << huge;
        EXPECT_GT(wrapped, 3.1415927f - 31.415926f) << huge;
    }
}

// Updates fall on samples 0, 32, 64, ... of the stream, whatever the blocks.
TEST(ChannelProcessor, UpdateGridCarriesAcrossBlocks)
{
    ChannelProcessor bySample;
    const ProgramRecord record = recordWith({0.5f, 0.9f, 0.8f, 0.6f, 0.7f, 0.0f});
    std::vector<float> input(200);
    for (std::size_t i = 0; i < input.size(); ++i)
        input[i] = std::sin(0.05f * static_cast<float>(i));

    std::vector<float> expected(input.size());
    std::vector<int> updates;
    for (std::size_t i = 0; i < input.size(); ++i) {
        // An update is recognised by its effect on the LFO phase, which stays put on the samples
        // in between.
        const float before = bySample.lfoPhase;
        bySample.processBlock(true, &input[i], &expected[i], 1, record, 44100.0f);
        if (bySample.lfoPhase != before)
            updates.push_back(static_cast<int>(i));
    }
    EXPECT_EQ(updates, (std::vector<int>{0, 32, 64, 96, 128, 160, 192}));

    ChannelProcessor byBlocks;
    std::vector<float> output(input.size());
    for (std::size_t start = 0; start < input.size(); start += 20) {
        byBlocks.processBlock(true, &input[start], &output[start], 20, record, 44100.0f);
        // After 20 samples 12 remain and after 40 there are 24. After 160 the outer remainder
        // turns 32 into 0, because a countdown of 0 means that the next sample is an update.
        EXPECT_EQ(byBlocks.updateCountdown, (32 - static_cast<int>(start + 20) % 32) % 32);
    }
    for (std::size_t i = 0; i < input.size(); ++i)
        ASSERT_EQ(bits(output[i]), bits(expected[i])) << i;
    EXPECT_EQ(bits(byBlocks.lfoPhase), bits(bySample.lfoPhase));
    EXPECT_EQ(bits(byBlocks.biasRamp), bits(bySample.biasRamp));
}

TEST(ChannelProcessor, ResetClearsFiltersAndKeepsLfoGridAndRamp)
{
    ChannelProcessor processor;
    const ProgramRecord record = recordWith({0.6f, 0.9f, 0.9f, 0.9f, 0.7f, 0.0f});
    // Stopping after 45 samples, 13 into the second interval, catches the countdown and ramp
    // midway, where restarting either would show.
    std::vector<float> input(45, 0.8f);
    std::vector<float> output(input.size());
    processor.processBlock(true, input.data(), output.data(), static_cast<int>(input.size()), record, 44100.0f);

    struct {
        float lfoPhase, biasRamp, biasStep;
        int updateCountdown;
        TwoPole envelope;
    } before{processor.lfoPhase, processor.biasRamp, processor.biasStep, processor.updateCountdown,
             processor.envelope};
    // If these were already zero, clearing them and keeping them would look the same below.
    ASSERT_NE(before.envelope.output(), 0.0f);
    ASSERT_NE(before.biasRamp, 0.0f);
    processor.reset();

    EXPECT_EQ(processor.envelope.states, (std::array<float, 2>{}));
    EXPECT_EQ(processor.biasSmoother.states, (std::array<float, 1>{}));
    EXPECT_EQ(processor.dcTracker.states, (std::array<float, 3>{}));
    EXPECT_EQ(bits(processor.lfoPhase), bits(before.lfoPhase));
    EXPECT_EQ(processor.updateCountdown, before.updateCountdown);
    EXPECT_EQ(bits(processor.biasRamp), bits(before.biasRamp));
    EXPECT_EQ(bits(processor.biasStep), bits(before.biasStep));
    EXPECT_EQ(bits(processor.envelope.coefficient), bits(before.envelope.coefficient));
}

// Once a NaN reaches the ramp, switching off and on must bring the channel back.
TEST(ChannelProcessor, ResetRecoversFromNonFiniteInput)
{
    for (float bad : {kNaN, kInf, -kInf}) {
        ChannelProcessor processor;
        const ProgramRecord defaults;
        std::vector<float> input(100, 0.25f);
        // Index 3 comes after the update at sample 0, and 100 samples leave the updates at 32, 64
        // and 96 for the bad value to reach the ramp.
        input[3] = bad;
        std::vector<float> output(input.size());
        processor.processBlock(true, input.data(), output.data(), 100, defaults, 44100.0f);
        ASSERT_FALSE(std::isfinite(processor.biasRamp)) << bad;

        processor.reset();
        // A finite ramp survives reset(), as the test above checks, but a non-finite one must go
        // to zero together with its step.
        EXPECT_EQ(bits(processor.biasRamp), 0u);
        EXPECT_EQ(bits(processor.biasStep), 0u);
        std::vector<float> again(100, 0.25f);
        processor.processBlock(true, again.data(), output.data(), 100, defaults, 44100.0f);
        for (float y : output)
            ASSERT_TRUE(std::isfinite(y)) << bad;
    }
}

TEST(ChannelProcessor, SilenceGivesPositiveZeros)
{
    const ProgramRecord records[] = {
        recordWith({0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}),
        recordWith({1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f}),
        ProgramRecord{},
    };
    for (const ProgramRecord& record : records) {
        for (float rate : {44100.0f, 8000.0f, 192000.0f, 100.0f}) {
            ChannelProcessor processor;
            const std::vector<float> silence(300, 0.0f);
            std::vector<float> replaced(300, 7.0f);
            processor.processBlock(true, silence.data(), replaced.data(), 300, record, rate);
            // Starting from -0 exposes the sign of a zero output: -0 + -0 stays -0 and would fail,
            // while a start of +0 would hide it.
            std::vector<float> added(300, -0.0f);
            ChannelProcessor second;
            second.processBlock(false, silence.data(), added.data(), 300, record, rate);
            for (int i = 0; i < 300; ++i) {
                ASSERT_EQ(bits(replaced[i]), 0u) << rate << " " << i;
                ASSERT_EQ(bits(added[i]), 0u) << rate << " " << i; // -0 + +0 is +0
            }
        }
    }
}

TEST(ChannelProcessor, AccumulatingAddsAndLeavesTheSameState)
{
    const ProgramRecord defaults;
    std::vector<float> input(100);
    for (std::size_t i = 0; i < input.size(); ++i)
        input[i] = std::cos(0.3f * static_cast<float>(i));

    ChannelProcessor replacing;
    std::vector<float> replaced(100);
    replacing.processBlock(true, input.data(), replaced.data(), 100, defaults, 44100.0f);

    ChannelProcessor adding;
    std::vector<float> added(100, 0.125f);
    adding.processBlock(false, input.data(), added.data(), 100, defaults, 44100.0f);

    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(bits(added[i]), bits(static_cast<float>(0.125 + double(replaced[i])))) << i;
    EXPECT_EQ(bits(adding.biasRamp), bits(replacing.biasRamp));
    EXPECT_EQ(adding.dcTracker.states, replacing.dcTracker.states);
}

TEST(ChannelProcessor, InPlaceEqualsSeparateBuffers)
{
    const ProgramRecord defaults;
    std::vector<float> buffer(64);
    for (std::size_t i = 0; i < buffer.size(); ++i)
        buffer[i] = 0.9f * std::sin(0.2f * static_cast<float>(i));
    std::vector<float> separate(buffer.size());
    ChannelProcessor a, b;
    // The separate render has to come first, because the in-place call overwrites the input that
    // both read.
    a.processBlock(true, buffer.data(), separate.data(), 64, defaults, 44100.0f);
    b.processBlock(true, buffer.data(), buffer.data(), 64, defaults, 44100.0f);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(bits(buffer[i]), bits(separate[i])) << i;
}

TEST(ChannelProcessor, NonPositiveCountTouchesNoSample)
{
    ChannelProcessor processor;
    const ProgramRecord defaults;
    float sentinel = 42.0f;
    // The null input would expose a read and the sentinel a write, in both store modes.
    for (int count : {0, -1, -1000}) {
        processor.processBlock(true, nullptr, &sentinel, count, defaults, 44100.0f);
        processor.processBlock(false, nullptr, &sentinel, count, defaults, 44100.0f);
    }
    EXPECT_EQ(sentinel, 42.0f);
    EXPECT_EQ(processor.updateCountdown, 0);
    EXPECT_EQ(processor.lfoPhase, 0.0f);
}

// Rates no format passes on (the engine refuses them) still return, with
// the update schedule of the frames processed; the last sample and the LFO
// phase are pinned bit for bit. Where either is a NaN, only that it is one:
// which NaN depends on the processor.
TEST(ChannelProcessor, ReturnsForEveryRate)
{
    struct Case {
        float rate;
        float lastSample;
        float lfoPhase;
    };
    // Ten updates fall in the 300 frames. At -44100 each moves the phase by -0.00030539467, giving
    // about -0.0030539 with no wrap. At 1e-30 one step is about 1.35e31, but the phase is wrapped
    // at the start of a block, so the pinned 4.04e31 holds just the three updates at frames 224,
    // 256 and 288.
    const Case cases[] = {
        {0.0f, kNaN, kInf},
        {-44100.0f, 0x1.1e32b4p+5f, -0x1.904972p-9f},
        {kNaN, kNaN, kNaN},
        {kInf, 0x1.a9de2p-2f, 0.0f},
        {1e-30f, -0x1.d598dp-24f, 0x1.fdf772p+104f},
        {1e30f, 0x1.a9de2p-2f, 0x1.5573b6p-93f},
    };
    const auto same = [](float actual, float expected) {
        return std::isnan(expected) ? std::isnan(actual) : bits(actual) == bits(expected);
    };
    for (const Case& c : cases) {
        ChannelProcessor processor;
        const ProgramRecord defaults;
        std::vector<float> buffer(100, 0.5f);
        // Each pass works in place, so the second and third blocks process the output of the one
        // before, not 0.5 again.
        for (int block = 0; block < 3; ++block)
            processor.processBlock(true, buffer.data(), buffer.data(), 100, defaults, c.rate);
        EXPECT_TRUE(same(buffer.back(), c.lastSample)) << c.rate << ": " << buffer.back();
        EXPECT_TRUE(same(processor.lfoPhase, c.lfoPhase)) << c.rate << ": " << processor.lfoPhase;
        EXPECT_EQ(processor.updateCountdown, 20) << c.rate; // 300 frames: 12 into an interval of 32
    }
}

} // namespace
