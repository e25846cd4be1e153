// 64-bit samples through the VST3 interfaces: the sample size is taken, and
// every call gives the 32-bit output on the input rounded to floats,
// widened, bit for bit: the worked examples, every block length up to
// 100 000 frames in place and apart, parameter points, a long stream, a call
// with no samples; and nothing is allocated.
#include "Vst2Reference.h"
#include "Vst3Effect.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

namespace {

using namespace vst3;

constexpr float kRate = 48000.0f;

// One vector per channel, kept at equal length by the constructor; the code below takes the frame
// count from left alone.
struct Wide {
    std::vector<double> left, right;

    explicit Wide(std::size_t frames = 0, double fill = 0.0) : left(frames, fill), right(frames, fill) {}
};

// Doubles that no float holds, so that the rounding to float matters.
Wide wideInput(std::size_t frames, unsigned seed)
{
    // The jitter has its own seed, seed + 2, so it does not repeat the noise of a call with the
    // same seed.
    const Stereo in = testInput(frames, seed);
    const std::vector<float> jitter = noise(frames, seed + 2, 1e-9f);
    Wide wide(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        // The cast makes the sum a double sum. In float arithmetic the jitter would be lost on
        // larger samples: between 0.5 and 1 neighbouring floats lie about 6e-8 apart, far more
        // than 1e-9. The right channel subtracts it, so the two sides are pushed in opposite
        // directions.
        wide.left[i] = static_cast<double>(in.left[i]) + jitter[i];
        wide.right[i] = static_cast<double>(in.right[i]) - jitter[i];
    }
    return wide;
}

// Gives the 32-bit reference run the input that the 64-bit path is expected to reduce its doubles
// to; the cast rounds to the nearest float in the default rounding mode.
Stereo rounded(const Wide& wide)
{
    Stereo s(wide.left.size());
    for (std::size_t i = 0; i < wide.left.size(); ++i) {
        s.left[i] = static_cast<float>(wide.left[i]);
        s.right[i] = static_cast<float>(wide.right[i]);
    }
    return s;
}

// Bit patterns are compared because == on doubles takes -0.0 and 0.0 as equal and a NaN as unequal
// to itself.
std::vector<std::uint64_t> bitsOfWide(const std::vector<double>& samples)
{
    std::vector<std::uint64_t> result;
    for (double x : samples)
        result.push_back(std::bit_cast<std::uint64_t>(x));
    return result;
}

std::vector<std::uint64_t> widenedBits(const std::vector<float>& samples)
{
    std::vector<std::uint64_t> result;
    for (float x : samples)
        result.push_back(std::bit_cast<std::uint64_t>(static_cast<double>(x)));
    return result;
}

void expectWidened(const Wide& actual, const Stereo& expected, const std::string& what)
{
    EXPECT_EQ(bitsOfWide(actual.left), widenedBits(expected.left)) << what;
    EXPECT_EQ(bitsOfWide(actual.right), widenedBits(expected.right)) << what;
}

// The offset counts frames from the start of the stream, as all points go out with the first
// block; it may lie past that block's end.
struct Point {
    ParamID id;
    int32 offset;
    double normalized;
};

// A first block of first frames with these points, then blocks of the given
// lengths in turn; the effect set up for 64-bit samples, in place or apart.
Wide render64(double oversample, const Wide& in, int first, const std::vector<Point>& points,
              const std::vector<int>& blocks, bool inPlace)
{
    Vst3Effect effect;
    // The switch is set before start, so the stream begins with it and a kOversample point can
    // still change it later.
    effect.controller()->setParamNormalized(kOversample, oversample);
    // ADD_FAILURE records the error and goes on; an ASSERT macro cannot be used in a function that
    // returns a value.
    if (effect.start(kRate, kRealtime, kSample64) != kResultOk)
        ADD_FAILURE() << "setupProcessing refused 64-bit samples";
    // In place, out starts as a copy of the input, so the caller's data stays intact for the next
    // run. Apart, it starts at -3.0, so that frames the effect leaves unwritten show up in the
    // comparison.
    Wide out = inPlace ? in : Wide(in.left.size(), -3.0);
    // A reference, not a copy: in place, the input and output pointers below are then the same
    // addresses.
    const Wide& source = inPlace ? out : in;
    const int frames = static_cast<int>(in.left.size());
    ParameterChanges queues;
    for (const Point& p : points)
        queues.add(p.id, p.offset, p.normalized);
    // i also counts the first block, so the cycle is entered at blocks[1 % size]. With first 1023
    // and blocks {1024, 1025} the lengths run 1023, 1025, 1024, 1025 and so on, the last one cut
    // to the frames left. Lengths must be positive, or done would stop growing and the loop would
    // not end.
    for (int done = 0, i = 0; done < frames; ++i) {
        const int n = std::min(done == 0 ? first : blocks[static_cast<std::size_t>(i) % blocks.size()], frames - done);
        const double* inputs[2] = {source.left.data() + done, source.right.data() + done};
        double* outputs[2] = {out.left.data() + done, out.right.data() + done};
        // The points are passed once, with the block at done 0; later calls get a null pointer, so
        // no point is applied twice.
        if (effect.process(inputs, outputs, n, done == 0 ? &queues : nullptr) != kResultOk)
            ADD_FAILURE() << "process refused";
        done += n;
    }
    return out;
}

// The same with 32-bit samples.
Stereo render32(double oversample, const Stereo& in, int first, const std::vector<Point>& points,
                const std::vector<int>& blocks)
{
    Vst3Effect effect;
    effect.controller()->setParamNormalized(kOversample, oversample);
    effect.start(kRate);
    Stereo out(in.left.size());
    const int frames = static_cast<int>(in.left.size());
    ParameterChanges queues;
    for (const Point& p : points)
        queues.add(p.id, p.offset, p.normalized);
    // The cutting must stay the same as in render64. Otherwise a mismatch could come from
    // different block borders rather than from the sample size.
    for (int done = 0, i = 0; done < frames; ++i) {
        const int n = std::min(done == 0 ? first : blocks[static_cast<std::size_t>(i) % blocks.size()], frames - done);
        const float* inputs[2] = {in.left.data() + done, in.right.data() + done};
        float* outputs[2] = {out.left.data() + done, out.right.data() + done};
        effect.process(inputs, outputs, n, done == 0 ? &queues : nullptr);
        done += n;
    }
    return out;
}

} // namespace

TEST(Vst3SixtyFourBit, SampleSizeIsTaken)
{
    Vst3Effect effect;
    // Asking for a size and setting up with it are separate steps in VST3, so both are tested.
    EXPECT_EQ(effect.processor()->canProcessSampleSize(kSample32), kResultTrue);
    EXPECT_EQ(effect.processor()->canProcessSampleSize(kSample64), kResultTrue);
    EXPECT_EQ(effect.start(kRate, kRealtime, kSample64), kResultOk);
}

// The six samples of the 32-bit worked examples, widened.
TEST(Vst3SixtyFourBit, WorkedExamples)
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
        effect.controller()->setParamNormalized(kOversample, c.oversample);
        // These examples run at 44100, not at kRate. ASSERT leaves the test on failure, so the
        // uninitialised left and right below are never compared.
        ASSERT_EQ(effect.start(44100.0, kRealtime, kSample64), kResultOk);
        // All six values are exact as floats, so rounding the input changes nothing here. Both
        // channels read this one array but write to separate ones.
        const double input[6] = {1.0, 0.0, 0.0, 0.0, -1.0, 0.5};
        double left[6], right[6];
        const double* inputs[2] = {input, input};
        double* outputs[2] = {left, right};
        ASSERT_EQ(effect.process(inputs, outputs, 6), kResultOk);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(left[i], static_cast<double>(c.expected[i])) << c.name << " sample " << i;
            EXPECT_EQ(right[i], static_cast<double>(c.expected[i])) << c.name << " sample " << i;
        }
    }
}

TEST(Vst3SixtyFourBit, EveryBlockLengthWithPointsInPlaceAndApartIsTheFloatOutputWidened)
{
    const Wide in = wideInput(110000, 11);
    const Stereo narrow = rounded(in);
    // The offsets fall on edges: 255 and 256 are neighbours, the switch goes off at 3000 and on
    // again one frame later, 99999 is the last frame of the 100000 block, and 200000 lies past the
    // whole input of 110000 frames.
    const std::vector<Point> points = {
        {kDrive, 0, 0.8}, {kGain, 255, 0.4}, {kLfoRate, 256, 0.9}, {kDrive, 1500, 0.3}, {kOversample, 3000, 0.0},
        {kOversample, 3001, 1.0}, {kLfoOffset, 99999, 0.7}, {kDrive, 200000, 0.5}};
    struct Cut {
        int first;
        std::vector<int> blocks;
    };
    // The first length decides which points lie inside the block that carries them: with 1 only
    // the point at offset 0 does, with 110000 all but the one at 200000.
    const Cut cuts[] = {{1, {1}}, {7, {7}}, {64, {64}}, {512, {512}}, {1023, {1024, 1025}}, {4096, {4096}},
                        {100000, {3, 500, 2}}, {110000, {1}}};
    for (double oversample : {0.0, 1.0}) {
        for (const Cut& cut : cuts) {
            // One reference serves both the in-place and the apart run, as the expected output
            // does not depend on where the buffers lie.
            const Stereo expected = render32(oversample, narrow, cut.first, points, cut.blocks);
            for (bool inPlace : {false, true})
                expectWidened(render64(oversample, in, cut.first, points, cut.blocks, inPlace), expected,
                              "first block " + std::to_string(cut.first) + (inPlace ? " in place" : " apart") +
                                  ", switch " + std::to_string(oversample));
        }
    }
}

// Ten seconds at the defaults in 4096-frame blocks, where the LFO phase has
// grown over many blocks.
TEST(Vst3SixtyFourBit, LongStreamInHostBlocksIsTheFloatStreamWidened)
{
    // 480000 frames at 48000 a second make 117 full blocks of 4096 and a last one of 768.
    const Wide in = wideInput(480000, 41);
    for (double oversample : {0.0, 1.0})
        expectWidened(render64(oversample, in, 4096, {}, {4096}, false),
                      render32(oversample, rounded(in), 4096, {}, {4096}), "switch " + std::to_string(oversample));
}

TEST(Vst3SixtyFourBit, NoSamplesAppliesThePointsAndTouchesNoBuffer)
{
    Vst3Effect effect;
    ASSERT_EQ(effect.start(kRate, kRealtime, kSample64), kResultOk);
    // Each of the four channel pointers gets one element of its own, so a write to the first frame
    // of any input or output would replace a -7.0.
    double sentinel[4] = {-7.0, -7.0, -7.0, -7.0};
    const double* inputs[2] = {sentinel, sentinel + 1};
    double* outputs[2] = {sentinel + 2, sentinel + 3};
    ParameterChanges queues;
    queues.add(kDrive, 0, 0.25);
    // Offset 5 lies outside a block of no frames, yet the value must still arrive.
    queues.add(kGain, 5, 0.75);
    EXPECT_EQ(effect.process(inputs, outputs, 0, &queues), kResultOk);
    for (double s : sentinel)
        EXPECT_EQ(s, -7.0);
    // The values were sent only through process, so reading them here shows that they reached the
    // controller too. Both 0.25 and 0.75 are exact in binary, which allows an exact comparison.
    EXPECT_EQ(effect.controller()->getParamNormalized(kDrive), 0.25);
    EXPECT_EQ(effect.controller()->getParamNormalized(kGain), 0.75);
}

TEST(Vst3SixtyFourBit, ProcessingAllocatesNothing)
{
    if (!AllocationCounter::available())
        GTEST_SKIP() << "the sanitizer runtime owns malloc in this build";
    const Wide in = wideInput(5000, 51);
    Wide out(5000);
    Vst3Effect effect;
    ASSERT_EQ(effect.start(kRate, kRealtime, kSample64), kResultOk);
    ParameterChanges queues;
    // Even i feeds kGain and odd i kDrive, 150 points each, at offsets 0 to 2093 and with values
    // from 0 to 10/11, all inside the 5000-frame block.
    for (int i = 0; i < 300; ++i)
        queues.add(i % 2 ? kDrive : kGain, i * 7, (i % 11) / 11.0);
    queues.add(kOversample, 4000, 1.0);
    const double* inputs[2] = {in.left.data(), in.right.data()};
    double* outputs[2] = {out.left.data(), out.right.data()};
    // Buffers, queues and the first call data are made ready before the counter exists, so that
    // their own allocations are not counted.
    ProcessData& withPoints = effect.call.prepare(inputs, outputs, 5000, &queues);
    AllocationCounter allocations;
    EXPECT_EQ(effect.processor()->process(&withPoints), kResultOk);
    // This prepare runs while the counter is alive, so it must not allocate either. It comes after
    // withPoints has been processed, since both are prepared through the same effect.call.
    ProcessData& plain = effect.call.prepare(inputs, outputs, 5000);
    EXPECT_EQ(effect.processor()->process(&plain), kResultOk);
    EXPECT_EQ(allocations.count(), 0);
}
