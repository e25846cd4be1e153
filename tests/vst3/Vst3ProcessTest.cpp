// Audio through the VST3 interfaces: the worked examples, every block length
// in place and apart, parameter points at their offsets, calls with no
// samples or no buffers, switching off and on, the host's floating-point
// modes, and no allocation; every render bit for bit against the VST 2.x
// effect.
#include "Vst2Reference.h"
#include "Vst3Effect.h"
#include "support/AllocationCounter.h"
#include "support/HostFloatingPointMode.h"
#include "support/RandomBlocks.h"
#include "support/SameSamples.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace {

using namespace vst3;

constexpr float kRate = 48000.0f;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Processes in blocks of the given lengths in turn, in place or apart.
Stereo vst3Render(Vst3Effect& effect, const Stereo& in, const std::vector<int>& blocks, bool inPlace)
{
    // In place, the output starts as a copy of the input and each call reads and writes that one
    // buffer. Apart, it is filled with -3.0f, so a frame that process leaves unwritten shows up in
    // the comparison.
    Stereo out = inPlace ? in : Stereo(in.size(), -3.0f);
    const int frames = static_cast<int>(in.size());
    // The lengths are taken in turn, round and round, and the last block is cut to what is left:
    // 9000 frames in {3, 500, 2} make 17 rounds of 505, then 3 and 412. blocks must not be empty,
    // as its size is the divisor, and needs a positive length for the loop to end.
    for (int done = 0, i = 0; done < frames; ++i) {
        const int n = std::min(blocks[static_cast<std::size_t>(i) % blocks.size()], frames - done);
        // Reading from out in place still gives the input, as earlier calls wrote only the frames
        // before done.
        const float* source[2] = {(inPlace ? out : in).left.data() + done, (inPlace ? out : in).right.data() + done};
        // A refused block is reported without stopping, since GoogleTest's fatal ASSERT macros
        // need a function returning void.
        if (effect.process(source[0], source[1], out.left.data() + done, out.right.data() + done, n) != kResultOk)
            ADD_FAILURE() << "process refused";
        done += n;
    }
    return out;
}

void expectSame(const Stereo& actual, const Stereo& expected, const std::string& what)
{
    EXPECT_EQ(firstDifference(actual.left, expected.left), -1) << what;
    EXPECT_EQ(firstDifference(actual.right, expected.right), -1) << what;
}

// Six samples right after construction at the defaults, on the direct and
// the oversampled path: the values worked out for one channel processor.
TEST(Vst3Process, WorkedExamples)
{
    struct Case {
        const char* name;
        double oversample;
        float expected[6];
    };
    const Case cases[] = {
        {"direct", 0.0, {0.5776518f, -2.2096283e-06f, -4.3705195e-06f, -7.2042667e-06f, -0.57766247f, 0.44818729f}},
        {"oversampled",
         1.0,
         {0.089707196f, 0.35519171f, 0.36228183f, 0.18809015f, -0.030260473f, -0.33079794f}},
    };
    for (const Case& c : cases) {
        Vst3Effect effect;
        ASSERT_TRUE(effect.created());
        // The switch is set before start, so that the first sample already runs on the path under
        // test.
        effect.controller()->setParamNormalized(5, c.oversample);
        ASSERT_EQ(effect.start(44100.0), kResultOk);
        // Both channels get the same input and must give the same six values, which also shows
        // that neither channel's state leaks into the other.
        const float input[6] = {1.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.5f};
        float left[6], right[6];
        ASSERT_EQ(effect.process(input, input, left, right, 6), kResultOk);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(bitsOf(left[i]), bitsOf(c.expected[i])) << c.name << " sample " << i;
            EXPECT_EQ(bitsOf(right[i]), bitsOf(c.expected[i])) << c.name << " sample " << i;
        }
    }
}

TEST(Vst3Process, EveryBlockLengthInPlaceAndApartAsTheVstEffect)
{
    const Stereo in = testInput(9000, 11);
    // {1023, 1024, 1025} moves the block ends around 1024: 9000 frames are two rounds of 3072,
    // then 1023, 1024 and 809. With {1} every frame is a call of its own.
    const std::vector<std::vector<int>> lengths = {{1}, {7}, {64}, {512}, {1023, 1024, 1025}, {4096}, {3, 500, 2}};
    for (double oversample : {0.0, 1.0}) {
        // One reference per switch setting serves all the block patterns, since neither the split
        // nor processing in place may change a bit.
        const Stereo expected =
            vst2Render(in, kRate, {{0, kOversample, oversample < 0.5 ? 0.25f : 1.0f}, {0, kDrive, 0.8f}});
        for (const std::vector<int>& blocks : lengths) {
            for (bool inPlace : {false, true}) {
                // A new effect for each combination, as state left by earlier audio would change
                // the next render.
                Vst3Effect effect;
                effect.controller()->setParamNormalized(kOversample, oversample);
                effect.controller()->setParamNormalized(kDrive, 0.800000011920929); // 0.8f
                effect.start(kRate);
                expectSame(vst3Render(effect, in, blocks, inPlace), expected,
                           "blocks of " + std::to_string(blocks[0]) + (inPlace ? " in place" : " apart") +
                               ", switch " + std::to_string(oversample));
            }
        }
    }
}

// A point: parameter id gets normalized value from offset on, and the VST
// 2.x effect, the block split there, gets raw value.
struct Point {
    ParamID id;
    // Counted in frames from the start of the block; it may be negative or past the end, and
    // rawChanges then clamps it.
    int32 offset;
    double normalized;
    float raw;     // what setParameter is given
    bool newQueue; // a queue of its own, even for an ID that has one
};

struct PointCase {
    const char* name;
    std::vector<Point> points;
};

constexpr int kBlock = 2500; // two oversampled chunks and a part

// One gain point for each of the 2500 frames, running from 0/11 to 10/11 and starting again.
// Neighbouring frames differ in value, so a point skipped or applied a frame late gives a
// different gain.
std::vector<Point> everyFrame()
{
    std::vector<Point> points;
    for (int i = 0; i < kBlock; ++i)
        points.push_back({kGain, i, (i % 11) / 11.0, static_cast<float>((i % 11) / 11.0), false});
    return points;
}

// A point of id at offset to a random value in [0, 1]; the switch's raw
// value is its off or on.
Point randomPoint(ParamID id, int offset, RandomBlocks& random)
{
    const float value = random.value();
    const float raw = id != kOversample ? value : value >= 0.5f ? 1.0f : 0.25f;
    return {id, offset, static_cast<double>(value), raw, false};
}

// The points in one queue per ID, the queues in the order their IDs first
// come, each in the order given.
std::vector<Point> inQueues(std::vector<Point> points)
{
    int rank[kNumParameters] = {};
    int ranked = 0;
    for (const Point& p : points)
        if (rank[p.id] == 0)
            rank[p.id] = ++ranked;
    std::stable_sort(points.begin(), points.end(),
                     [&](const Point& a, const Point& b) { return rank[a.id] < rank[b.id]; });
    return points;
}

// Points 1 to 9 frames apart, of every ID (the switch going on and off).
std::vector<Point> fewFramesApart(unsigned seed)
{
    RandomBlocks random(seed);
    std::vector<Point> points;
    for (int at = 1 + random.below(9); at < kBlock; at += 1 + random.below(9))
        points.push_back(randomPoint(static_cast<ParamID>(random.below(kNumParameters)), at, random));
    return inQueues(points);
}

// A point at every frame, the IDs but the switch's in turn.
std::vector<Point> everyFrameEveryQueue()
{
    std::vector<Point> points;
    for (int i = 0; i < kBlock; ++i)
        points.push_back({static_cast<ParamID>(i % kOversample), i, (i % 13) / 13.0,
                          static_cast<float>((i % 13) / 13.0), false});
    return inQueues(points);
}

const PointCase kPointCases[] = {
    {"none", {}},
    {"one at 0", {{kDrive, 0, 0.8, 0.8f, false}}},
    {"one inside", {{kLfoRate, 1000, 0.9, 0.9f, false}}},
    {"several of one queue", {{kDrive, 300, 0.8, 0.8f, false}, {kDrive, 700, 0.2, 0.2f, false}, {kDrive, 2000, 0.6, 0.6f, false}}},
    {"two queues at one offset", {{kDrive, 700, 0.8, 0.8f, false}, {kGain, 700, 0.5, 0.5f, false}}},
    {"queues interleaved",
     {{kDrive, 100, 0.8, 0.8f, false}, {kDrive, 1500, 0.1, 0.1f, false}, {kGain, 600, 0.4, 0.4f, false},
      {kGain, 1500, 0.9, 0.9f, false}, {kLfoDepth, 1499, 0.95, 0.95f, false}}},
    {"one at the last frame", {{kLfoOffset, kBlock - 1, 0.9, 0.9f, false}}},
    {"one at numSamples, as Ardour sends", {{kDrive, 400, 0.7, 0.7f, false}, {kDrive, kBlock, 0.1, 0.1f, false}}},
    {"one past the end", {{kDrive, kBlock + 10, 0.9, 0.9f, false}}},
    {"a negative offset", {{kDrive, -5, 0.9, 0.9f, false}}},
    {"the switch on and off",
     {{kOversample, 300, 1.0, 1.0f, false}, {kOversample, 1900, 0.0, 0.25f, false}, {kOversample, 1901, 0.7, 1.0f, false}}},
    {"values out of range and NaN",
     {{kDrive, 100, 1.5, 1.0f, false}, {kGain, 200, -0.5, 0.0f, false}, {kLfoRate, 300, kNaN, 0.1f, false},
      {kOversample, 400, kNaN, 0.25f, false}}},
    {"a value no float holds", {{kDrive, 10, 0.1, 0.1f, false}, {kGain, 20, 1.0 / 3.0, 1.0f / 3.0f, false}}},
    // A host sends an ID once; a second queue for it is not read.
    {"one ID in two queues", {{kDrive, 500, 0.9, 0.9f, false}, {kDrive, 800, 0.2, 0.2f, true}}},
    {"every frame", everyFrame()},
    {"two of one ID at the first and at the last frame",
     {{kLfoRate, 0, 0.9, 0.9f, false}, {kLfoRate, 0, 0.6, 0.6f, false}, {kGain, kBlock - 1, 0.1, 0.1f, false},
      {kGain, kBlock - 1, 0.8, 0.8f, false}}},
    {"every frame, every queue but the switch's", everyFrameEveryQueue()},
    {"a few frames apart, every queue", fewFramesApart(3)},
};

// The points in the order the effect applies them: by offset, clamped to
// the block, the queues' order kept at one offset; a second queue for an ID
// is left out.
std::vector<RawChange> rawChanges(const std::vector<Point>& points, int frames = kBlock)
{
    std::vector<RawChange> changes;
    bool queued[kNumParameters] = {};
    for (const Point& p : points) {
        if (p.newQueue && queued[p.id])
            continue;
        queued[p.id] = true;
        changes.push_back({std::clamp<int>(p.offset, 0, frames), static_cast<int>(p.id), p.raw});
    }
    std::stable_sort(changes.begin(), changes.end(),
                     [](const RawChange& a, const RawChange& b) { return a.offset < b.offset; });
    return changes;
}

TEST(Vst3Process, PointsApplyAtTheirOffsetsAsInTheSplitVstBlock)
{
    // The second part, rendered in a call without queues, makes the points clamped to kBlock
    // audible, as they touch no frame of the first call.
    const Stereo first = testInput(kBlock, 21), second = testInput(300, 23);
    Stereo in(first.left, first.right);
    in.left.insert(in.left.end(), second.left.begin(), second.left.end());
    in.right.insert(in.right.end(), second.right.begin(), second.right.end());
    for (double oversample : {0.0, 1.0}) {
        for (const PointCase& c : kPointCases) {
            // The switch goes in first, so that a point at offset 0, or clamped to it, is applied
            // after the setting it may override.
            std::vector<RawChange> changes = {{0, kOversample, oversample < 0.5 ? 0.25f : 1.0f}};
            for (const RawChange& change : rawChanges(c.points))
                changes.push_back(change);
            const Stereo expected = vst2Render(in, kRate, changes);

            Vst3Effect effect;
            effect.controller()->setParamNormalized(kOversample, oversample);
            effect.start(kRate);
            ParameterChanges queues;
            for (const Point& p : c.points)
                queues.add(p.id, p.offset, p.normalized, p.newQueue);
            Stereo out(in.size());
            ASSERT_EQ(effect.process(in.left.data(), in.right.data(), out.left.data(), out.right.data(), kBlock,
                                     &queues),
                      kResultOk);
            // No queues here: the values the first call ended with, those from points at or past
            // its end included, must still hold.
            effect.process(in.left.data() + kBlock, in.right.data() + kBlock, out.left.data() + kBlock,
                           out.right.data() + kBlock, 300);
            expectSame(out, expected, std::string(c.name) + ", switch " + std::to_string(oversample));
        }
    }
}

// Twenty seconds at 44100 Hz in host blocks of random length, one in eight
// a single frame, with random points: at random offsets (numSamples
// included), of random IDs, to random values; the switch's only when the
// stream may change paths. In place and apart, against the VST 2.x effect
// with each block split at its points.
TEST(Vst3Process, LongStreamOfRandomPointsAsTheSplitVstBlocks)
{
    struct Case {
        const char* name;
        double oversample;
        bool switching;
    };
    const Case cases[] = {{"direct", 0.0, false}, {"oversampled", 1.0, false}, {"switching", 0.0, true}};
    unsigned seed = 200;
    for (const Case& c : cases) {
        RandomBlocks random(seed += 10);
        std::vector<std::vector<Point>> points;
        std::vector<HostBlock> blocks = {{0, {{0, kOversample, c.oversample < 0.5 ? 0.25f : 1.0f}}}};
        int frames = 0;
        while (frames < 20 * 44100) {
            const int n = random.length();
            std::vector<Point> block;
            for (int i = 0, count = random.changeCount(n); i < count; ++i) {
                const auto id = static_cast<ParamID>(random.below(c.switching ? kNumParameters : kOversample));
                block.push_back(randomPoint(id, random.below(n + 1), random));
            }
            std::stable_sort(block.begin(), block.end(),
                             [](const Point& a, const Point& b) { return a.offset < b.offset; });
            points.push_back(inQueues(block));
            blocks.push_back({n, rawChanges(points.back(), n)});
            frames += n;
        }
        const Stereo in = testInput(static_cast<std::size_t>(frames), seed + 1);
        const Stereo expected = vst2Render(in, 44100.0f, blocks);

        for (bool inPlace : {false, true}) {
            Vst3Effect effect;
            effect.controller()->setParamNormalized(kOversample, c.oversample);
            effect.start(44100.0);
            Stereo out = inPlace ? in : Stereo(in.size());
            const Stereo& source = inPlace ? out : in;
            for (std::size_t b = 0, start = 0; b < points.size(); ++b) {
                ParameterChanges queues;
                for (const Point& p : points[b])
                    queues.add(p.id, p.offset, p.normalized);
                const int n = blocks[b + 1].frames;
                ASSERT_EQ(effect.process(source.left.data() + start, source.right.data() + start,
                                         out.left.data() + start, out.right.data() + start, n, &queues),
                          kResultOk);
                start += static_cast<std::size_t>(n);
            }
            expectSame(out, expected, std::string(c.name) + (inPlace ? ", in place" : ", apart"));
        }
    }
}

// Queues for IDs that are no parameter's, and a point the queue will not
// deliver, are left out; the rest still apply.
TEST(Vst3Process, PointsThatCannotBeReadAreLeftOut)
{
    const Stereo in = testInput(1000, 31);
    const Stereo expected = vst2Render(in, kRate, {{200, kDrive, 0.9f}, {600, kGain, 0.3f}});
    Vst3Effect effect;
    effect.start(kRate);
    ParameterChanges queues;
    // An ID of 6 lies just past the last parameter. 0xFFFFFFFF would be -1 as a signed 32-bit
    // index, so after such a conversion a check of the upper bound alone would let it through.
    queues.add(6, 100, 0.5);
    queues.add(0xFFFFFFFFu, 150, 0.5);
    queues.add(kDrive, 200, 0.9);
    // This point joins the queue made by the line before, as the one with index 1, and that is the
    // one refused; the drive therefore stays at 0.9 after frame 400.
    queues.add(kDrive, 400, 0.1).refusePoint(1);
    queues.add(kGain, 600, 0.3);
    Stereo out(in.size());
    effect.process(in.left.data(), in.right.data(), out.left.data(), out.right.data(), 1000, &queues);
    expectSame(out, expected, "unreadable points");
}

// A call with no samples carries parameter changes only: they apply, and no
// buffer is touched, whatever the buffers are.
TEST(Vst3Process, NoSamplesAppliesThePointsAndTouchesNoBuffer)
{
    const Stereo in = testInput(800, 41);
    // Both changes stand at offset 0, as the call with no samples comes before the first frame.
    // The drive's 0.5 does not appear, since 0.9 replaces it before there is any audio.
    const Stereo expected = vst2Render(in, kRate, {{0, kDrive, 0.9f}, {0, kGain, 0.2f}});
    for (bool withBuses : {true, false}) {
        Vst3Effect effect;
        effect.start(kRate);
        ParameterChanges queues;
        queues.add(kDrive, 0, 0.5);
        queues.add(kDrive, 7, 0.9); // past the end of a call of no samples
        queues.add(kGain, 0, 0.2);
        float sentinel[4] = {-7.0f, -7.0f, -7.0f, -7.0f};
        const float* inputs[2] = {sentinel, sentinel + 1};
        float* outputs[2] = {sentinel + 2, sentinel + 3};
        ProcessData& data = withBuses ? effect.call.prepare(inputs, outputs, 0, &queues)
                                      : effect.call.prepareWithoutBuses(0, &queues);
        ASSERT_EQ(effect.processor()->process(&data), kResultOk);
        for (float s : sentinel)
            EXPECT_EQ(s, -7.0f);
        // The value reads back as 0.9f widened to double, which is not the double 0.9.
        EXPECT_EQ(effect.controller()->getParamNormalized(kDrive), static_cast<double>(0.9f));
        // This render shows that the points have reached the audio side and not just the value the
        // controller reports.
        Stereo out(in.size());
        effect.process(in.left.data(), in.right.data(), out.left.data(), out.right.data(), 800);
        expectSame(out, expected, withBuses ? "no samples" : "no samples, no buses");
    }
}

// Null buses, null buffer arrays, null channels, fewer channels than two:
// no crash, the call answers, the points apply and a channel with both
// buffers there is processed.
TEST(Vst3Process, NullBuffersAreSurvived)
{
    const Stereo in = testInput(256, 51);
    struct Case {
        const char* name;
        void (*spoil)(ProcessData&);
    };
    // The "null channels" case takes away the right input and the left output, so neither channel
    // has both its buffers. The case with null bus arrays keeps counts of 1, so the counts alone
    // must not be relied on.
    const Case cases[] = {
        {"no buses", [](ProcessData& d) { d.inputs = d.outputs = nullptr; d.numInputs = d.numOutputs = 0; }},
        {"null bus arrays, counts 1", [](ProcessData& d) { d.inputs = d.outputs = nullptr; }},
        {"null channel arrays", [](ProcessData& d) { d.inputs->channelBuffers32 = d.outputs->channelBuffers32 = nullptr; }},
        {"null channels", [](ProcessData& d) { d.inputs->channelBuffers32[1] = d.outputs->channelBuffers32[0] = nullptr; }},
        {"one channel each", [](ProcessData& d) { d.inputs->numChannels = d.outputs->numChannels = 1; }},
        {"no channels", [](ProcessData& d) { d.inputs->numChannels = d.outputs->numChannels = 0; }},
        {"null changes and events", [](ProcessData& d) { d.inputParameterChanges = nullptr; d.inputEvents = d.outputEvents = nullptr; d.outputParameterChanges = nullptr; d.processContext = nullptr; }},
    };
    for (const Case& c : cases) {
        Vst3Effect effect;
        effect.start(kRate);
        ParameterChanges queues;
        queues.add(kDrive, 100, 0.9);
        Stereo out(in.size());
        const float* inputs[2] = {in.left.data(), in.right.data()};
        float* outputs[2] = {out.left.data(), out.right.data()};
        ProcessData& data = effect.call.prepare(inputs, outputs, 256, &queues);
        c.spoil(data);
        EXPECT_EQ(effect.processor()->process(&data), kResultOk) << c.name;
        // The case that nulls the changes brings no point, so there is no value to check.
        if (data.inputParameterChanges) {
            EXPECT_EQ(effect.controller()->getParamNormalized(kDrive), static_cast<double>(0.9f)) << c.name;
        }
    }
    Vst3Effect effect;
    EXPECT_NE(effect.processor()->process(nullptr), kResultOk);
}

// A sample size that is neither 32 nor 64 bits is refused by
// setupProcessing, and a call with it processes nothing.
TEST(Vst3Process, UnknownSampleSizeIsRefusedAndNotTouched)
{
    Vst3Effect effect;
    EXPECT_EQ(effect.processor()->canProcessSampleSize(2), kResultFalse);
    ProcessSetup setup{kRealtime, 2, 4096, kRate};
    EXPECT_NE(effect.processor()->setupProcessing(&setup), kResultOk);
    effect.start(kRate);
    float sentinel[4] = {-7.0f, -7.0f, -7.0f, -7.0f};
    const float* inputs[2] = {sentinel, sentinel + 1};
    float* outputs[2] = {sentinel + 2, sentinel + 3};
    ProcessData& data = effect.call.prepare(inputs, outputs, 1);
    data.symbolicSampleSize = 2;
    EXPECT_NE(effect.processor()->process(&data), kResultOk);
    for (float s : sentinel)
        EXPECT_EQ(s, -7.0f);
}

TEST(Vst3Process, OutputSilenceFlagsAreCleared)
{
    Vst3Effect effect;
    effect.start(kRate);
    std::vector<float> zeros(64, 0.0f), out(128, 1.0f);
    const float* inputs[2] = {zeros.data(), zeros.data()};
    float* outputs[2] = {out.data(), out.data() + 64};
    ProcessData& data = effect.call.prepare(inputs, outputs, 64);
    // Bits 0 and 1 mark both input channels silent. They must not be passed on to the output, as a
    // host may take a flagged channel as silence and ignore its samples.
    data.inputs->silenceFlags = 3;
    ASSERT_EQ(effect.processor()->process(&data), kResultOk);
    EXPECT_EQ(data.outputs->silenceFlags, 0u);
}

// Ardour sends kOffline in the process data while it exports after a
// realtime set-up; the output is the same.
TEST(Vst3Process, OfflineModeInProcessChangesNothing)
{
    const Stereo in = testInput(3000, 61);
    // The reference is one unbroken render of 3000 frames, so the state has to carry over from the
    // 1000 realtime frames to the 2000 offline ones.
    const Stereo expected = vst2Render(in, kRate);
    Vst3Effect effect;
    effect.start(kRate, kRealtime);
    Stereo out(in.size());
    const float* inputs[2] = {in.left.data(), in.right.data()};
    float* outputs[2] = {out.left.data(), out.right.data()};
    effect.process(inputs, outputs, 1000, nullptr, kRealtime);
    const float* inputs2[2] = {in.left.data() + 1000, in.right.data() + 1000};
    float* outputs2[2] = {out.left.data() + 1000, out.right.data() + 1000};
    effect.process(inputs2, outputs2, 2000, nullptr, kOffline);
    expectSame(out, expected, "offline");
}

// setActive(0) then (1), as Ardour flushes from its process thread, clears
// what effMainsChanged 0 clears; setProcessing alone changes nothing.
TEST(Vst3Process, SwitchingOffAndOnAsTheVstEffect)
{
    const Stereo in = testInput(4000, 71);
    Stereo expected(in.size());
    {
        vst2::HostedEffect vst2(builtPlugin());
        vst2.dispatch(effSetSampleRate, 0, 0, nullptr, kRate);
        vst2.dispatch(effMainsChanged, 0, 1);
        vst2.processStereo(true, in.left.data(), in.right.data(), expected.left.data(), expected.right.data(), 2000);
        vst2.dispatch(effMainsChanged, 0, 0);
        vst2.dispatch(effMainsChanged, 0, 1);
        vst2.processStereo(true, in.left.data() + 2000, in.right.data() + 2000, expected.left.data() + 2000,
                           expected.right.data() + 2000, 2000);
    }
    Vst3Effect effect;
    effect.start(kRate);
    Stereo out(in.size());
    effect.process(in.left.data(), in.right.data(), out.left.data(), out.right.data(), 1000);
    // The reference has no counterpart to this pair at frame 1000, so an effect that cleared its
    // state here would fail the comparison.
    effect.processor()->setProcessing(0);
    effect.processor()->setProcessing(1);
    effect.process(in.left.data() + 1000, in.right.data() + 1000, out.left.data() + 1000, out.right.data() + 1000,
                   1000);
    // Processing stops before the effect is made inactive and starts again only once it is active,
    // the order VST3 lays down.
    effect.processor()->setProcessing(0);
    effect.component()->setActive(0);
    effect.component()->setActive(1);
    effect.processor()->setProcessing(1);
    effect.process(in.left.data() + 2000, in.right.data() + 2000, out.left.data() + 2000, out.right.data() + 2000,
                   2000);
    expectSame(out, expected, "off and on");
}

// A rate that is not positive and finite is refused and the previous one
// kept.
TEST(Vst3Process, BadSampleRatesAreRefused)
{
    const Stereo in = testInput(1500, 81);
    const Stereo expected = vst2Render(in, 96000.0f);
    Vst3Effect effect;
    ASSERT_EQ(effect.start(96000.0), kResultOk);
    // 1e300 is finite as a double but too large for a float. NaN makes every ordered comparison
    // false, so a test such as rate <= 0 would not catch it.
    for (double rate : {0.0, -44100.0, kNaN, std::numeric_limits<double>::infinity(), 1e300}) {
        ProcessSetup setup{kRealtime, kSample32, 4096, rate};
        EXPECT_EQ(effect.processor()->setupProcessing(&setup), kResultFalse) << rate;
    }
    Stereo out(in.size());
    effect.process(in.left.data(), in.right.data(), out.left.data(), out.right.data(), 1500);
    expectSame(out, expected, "after refused rates");
}

// Hosts' floating-point modes, set before every call: no result changes and
// the host's mode is given back.
TEST(Vst3Process, HostFloatingPointModeAtEveryCallChangesNothingAndIsRestored)
{
    const Stereo in = Stereo(noise(3000, 91, 1e-36f), noise(3000, 92, 1e-37f)); // subnormal states
    const auto render = [&](host_fp::Word mode, int& leftOther) {
        leftOther = 0;
        const host_fp::Word saved = host_fp::read();
        const auto call = [&](auto&& f) {
            host_fp::write(mode);
            f();
            if (host_fp::control(host_fp::read()) != mode)
                ++leftOther;
            host_fp::write(saved);
        };
        Vst3Effect effect;
        call([&] { effect.controller()->setParamNormalized(kDrive, 0.0); });
        call([&] { effect.controller()->setParamNormalized(kGain, 0.0); });
        call([&] { effect.start(kRate); });
        Stereo out(in.size());
        ParameterChanges queues;
        queues.add(kOversample, 1000, 1.0);
        queues.add(kLfoRate, 1500, 1.0 / 3.0);
        std::string texts;
        call([&] {
            effect.process(in.left.data(), in.right.data(), out.left.data(), out.right.data(), 2000, &queues);
        });
        call([&] { texts += effect.text(kDrive, 0.3) + effect.text(kLfoRate, 1.0 / 3.0); });
        double value = 0;
        call([&] {
            vst3::String128 text{};
            const std::u16string typed = utf16("0.333333");
            std::copy(typed.begin(), typed.end(), text);
            effect.controller()->getParamValueByString(kLfoRate, text, &value);
        });
        // The test's own formatting in its own mode.
        texts += std::to_string(value);
        call([&] {
            effect.process(in.left.data() + 2000, in.right.data() + 2000, out.left.data() + 2000,
                           out.right.data() + 2000, 1000);
        });
        out.left.insert(out.left.end(), out.right.begin(), out.right.end());
        out.left.push_back(static_cast<float>(texts.size()));
        return std::make_pair(out.left, texts);
    };
    int other = 0;
    const auto reference = render(host_fp::kIeeeDefault, other);
    for (const HostFloatingPointMode& mode : host_fp::kHostModes) {
        const auto result = render(static_cast<host_fp::Word>(mode.value), other);
        EXPECT_EQ(firstDifference(result.first, reference.first), -1) << mode.name;
        EXPECT_EQ(result.second, reference.second) << mode.name;
        EXPECT_EQ(other, 0) << mode.name;
    }
}

TEST(Vst3Process, ProcessingAndSwitchingAllocateNothing)
{
    if (!AllocationCounter::available())
        GTEST_SKIP() << "the sanitizer runtime owns malloc in this build";
    const Stereo in = testInput(kBlock, 101);
    Stereo out(in.size());
    Vst3Effect effect;
    effect.start(kRate);
    ParameterChanges queues;
    for (const Point& p : everyFrame())
        queues.add(p.id, p.offset, p.normalized);
    // With the gain points this makes a block of 2502 points under three IDs, so a list grown to
    // fit the points would be noticed.
    queues.add(kOversample, 1200, 1.0);
    queues.add(kDrive, kBlock, 0.2);
    ProcessData& data = effect.call.prepare(std::array<const float*, 2>{in.left.data(), in.right.data()}.data(),
                                            std::array<float*, 2>{out.left.data(), out.right.data()}.data(), kBlock,
                                            &queues);
    // Counting starts once the buffers, queues and process data are made, as making them may
    // allocate. No warm-up call comes first, so an allocation put off until the first process
    // would count too.
    AllocationCounter allocations;
    for (int i = 0; i < 3; ++i) {
        effect.processor()->process(&data);
        effect.processor()->setProcessing(0);
        effect.component()->setActive(0);
        effect.component()->setActive(1);
        effect.processor()->setProcessing(1);
        SpeakerArrangement stereo = kStereo;
        effect.processor()->setBusArrangements(&stereo, 1, &stereo, 1);
        effect.controller()->setParamNormalized(kGain, 0.5);
        effect.controller()->plainParamToNormalized(kGain, 0.5);
    }
    EXPECT_EQ(allocations.count(), 0);
}

} // namespace

namespace {

// What the host hands process is borrowed for the call only.
TEST(Vst3Process, KeepsNoReferenceToTheHostsObjects)
{
    Vst3Effect effect;
    effect.start(kRate);
    ParameterChanges queues;
    queues.add(kDrive, 3, 0.5);
    std::vector<float> buffer(64, 0.25f);
    effect.process(buffer.data(), buffer.data(), buffer.data(), buffer.data(), 64, &queues);
    // A count of 0 means that each reference taken during the call was also released.
    EXPECT_EQ(queues.references(), 0);
    EXPECT_EQ(queues.queue(0).references(), 0);
    EXPECT_EQ(effect.call.inputEvents.references(), 0);
    EXPECT_EQ(effect.call.outputChanges.references(), 0);
    EXPECT_EQ(effect.host.references(), 0);
}

} // namespace
