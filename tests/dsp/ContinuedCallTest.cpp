// A block the engine is handed in pieces, each after the first continuing
// the call, comes out as the block handed over at once; and the 64-bit
// overload, which converts through pieces of its own, gives the float
// output widened, bit for bit.
#include "dsp/StereoEngine.h"
#include "support/AllocationCounter.h"
#include "support/SameSamples.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr float kRate = 48000.0f;

// Both channels must have the same length, since the render helpers take the frame count from left
// alone.
struct Stereo {
    std::vector<float> left, right;
};

struct Wide {
    std::vector<double> left, right;
};

// The channels get different seeds and a different third argument, so that mixed-up channels would
// show.
Stereo input(int frames, unsigned seed) { return {noise(frames, seed), noise(frames, seed + 1, 0.3f)}; }

// Doubles that no float holds, so that the rounding to float matters.
Wide wideInput(int frames, unsigned seed)
{
    const Stereo in = input(frames, seed);
    // Widening is exact, so without the jitter added below these doubles would convert back to
    // float unchanged and the rounding would go untested.
    Wide wide{std::vector<double>(in.left.begin(), in.left.end()),
              std::vector<double>(in.right.begin(), in.right.end())};
    const std::vector<float> jitter = noise(frames, seed + 2, 1e-9f);
    for (int i = 0; i < frames; ++i) {
        wide.left[i] += jitter[i];
        wide.right[i] -= jitter[i];
    }
    return wide;
}

// Gives the float input that the 64-bit overload is measured against, with each sample rounded
// once before any processing.
Stereo rounded(const Wide& wide)
{
    Stereo s;
    for (double x : wide.left)
        s.left.push_back(static_cast<float>(x));
    for (double x : wide.right)
        s.right.push_back(static_cast<float>(x));
    return s;
}

// As bit patterns, -0 and +0 differ and identical NaNs match, neither of which holds for == on
// doubles.
std::vector<std::uint64_t> bitsOfWide(const std::vector<double>& samples)
{
    std::vector<std::uint64_t> result;
    for (double x : samples)
        result.push_back(std::bit_cast<std::uint64_t>(x));
    return result;
}

// Every float is exactly representable as a double, so a mismatch against these bits comes from
// the processing, not from the widening.
std::vector<std::uint64_t> widenedBits(const std::vector<float>& samples)
{
    std::vector<std::uint64_t> result;
    for (float x : samples)
        result.push_back(std::bit_cast<std::uint64_t>(static_cast<double>(x)));
    return result;
}

// A fast, deep LFO, so that its phase grows past the wrap point soon.
void setUp(StereoEngine& engine, float oversample)
{
    // The engines being compared are new and go through these same calls in the same order, so
    // they start from equal state.
    engine.setSampleRate(kRate);
    engine.setParameter(kOversample, oversample);
    engine.setParameter(kLfoRate, 1.0f);
    engine.setParameter(kLfoDepth, 0.9f);
}

// One call of the whole block, then a block after it.
Stereo renderAtOnce(float oversample, const Stereo& in, int after, const std::vector<ParameterChange>& changes)
{
    StereoEngine engine;
    setUp(engine, oversample);
    // The input carries the follow-up block at its end: 100700 samples with 700 after leave 100000
    // for the first call.
    const int frames = static_cast<int>(in.left.size()) - after;
    Stereo out{std::vector<float>(in.left.size()), std::vector<float>(in.left.size())};
    const float* inputs[2] = {in.left.data(), in.right.data()};
    float* outputs[2] = {out.left.data(), out.right.data()};
    engine.process(true, inputs, outputs, frames, changes);
    const float* nextInputs[2] = {in.left.data() + frames, in.right.data() + frames};
    float* nextOutputs[2] = {out.left.data() + frames, out.right.data() + frames};
    // This second call has no changes of its own; it reveals any state that the first call left
    // different even when its output matched.
    engine.process(true, nextInputs, nextOutputs, after);
    return out;
}

// The block in pieces of the given lengths in turn, each piece with the
// changes that fall in it, then the block after it.
Stereo renderInPieces(float oversample, const Stereo& in, int after, const std::vector<ParameterChange>& changes,
                      const std::vector<int>& lengths, bool continuesCall)
{
    StereoEngine engine;
    setUp(engine, oversample);
    const int frames = static_cast<int>(in.left.size()) - after;
    Stereo out{std::vector<float>(in.left.size()), std::vector<float>(in.left.size())};
    // Only moves forward, so each change goes to exactly one piece; this relies on the list being
    // in order of offset.
    std::size_t next = 0;
    int start = 0;
    for (std::size_t k = 0; start < frames; ++k) {
        // Lengths are used in rotation and the last piece is cut to what is left: {60001} splits
        // 100000 frames into 60001 and 39999.
        const int n = std::min(lengths[k % lengths.size()], frames - start);
        std::vector<ParameterChange> piece;
        // Offsets become relative to the piece: with pieces of 1000, the change at 7777 goes to
        // the piece starting at 7000 as 777, and those at 3000 open the fourth piece at 0. The
        // last piece also takes changes at or past the end of the block, so none is dropped.
        for (; next < changes.size() && (changes[next].offset < start + n || start + n == frames); ++next)
            piece.push_back({changes[next].offset - start, changes[next].index, changes[next].value});
        const float* inputs[2] = {in.left.data() + start, in.right.data() + start};
        float* outputs[2] = {out.left.data() + start, out.right.data() + start};
        // The first piece opens the call, so the flag stays false at start 0; with continuesCall
        // false every piece opens a call of its own.
        engine.process(true, inputs, outputs, n, piece, continuesCall && start > 0);
        start += n;
    }
    const float* nextInputs[2] = {in.left.data() + frames, in.right.data() + frames};
    float* nextOutputs[2] = {out.left.data() + frames, out.right.data() + frames};
    engine.process(true, nextInputs, nextOutputs, after);
    return out;
}

const std::vector<ParameterChange> kSomeChanges = {
    {3000, kDrive, 0.8f}, {3000, kGain, 0.4f}, {7777, kLfoOffset, 0.7f}, {50000, kLfoRate, 0.95f}};

} // namespace

TEST(ContinuedCall, PiecesGiveTheBitsOfOneCall)
{
    constexpr int kFrames = 100000, kAfter = 700;
    const Stereo in = input(kFrames + kAfter, 17);
    // The cuts run from single frames to one cut past the middle, with fixed lengths as well as
    // mixed ones such as {1023, 1025}.
    const std::vector<std::vector<int>> cuts = {{1}, {7, 1, 300}, {256}, {1000}, {1023, 1025}, {4096}, {60001}};
    for (float oversample : {0.0f, 1.0f}) {
        for (const std::vector<ParameterChange>& changes : {std::vector<ParameterChange>{}, kSomeChanges}) {
            const Stereo expected = renderAtOnce(oversample, in, kAfter, changes);
            for (const std::vector<int>& lengths : cuts) {
                const Stereo actual = renderInPieces(oversample, in, kAfter, changes, lengths, true);
                const std::string what = "switch " + std::to_string(oversample) + ", " +
                                         std::to_string(changes.size()) + " changes, first piece " +
                                         std::to_string(lengths[0]);
                EXPECT_EQ(firstDifference(actual.left, expected.left), -1) << what;
                EXPECT_EQ(firstDifference(actual.right, expected.right), -1) << what;
            }
            // The block is long enough for pieces that each start a call of
            // their own to give other bits.
            const Stereo separate = renderInPieces(oversample, in, kAfter, changes, {1000}, false);
            EXPECT_NE(bitsOf(separate.left), bitsOf(expected.left)) << oversample;
        }
    }
}

namespace {

struct WideCase {
    const char* name;
    std::vector<ParameterChange> changes;
};

// Every third frame sets the gain and the others the drive, with values cycling from 0 to 10/11:
// frame 0 sets gain to 0, frame 4 sets drive to 4/11.
std::vector<ParameterChange> everyFrameUpTo(int frames)
{
    std::vector<ParameterChange> changes;
    for (int i = 0; i < frames; ++i)
        changes.push_back({i, i % 3 == 0 ? kGain : kDrive, static_cast<float>(i % 11) / 11.0f});
    return changes;
}

// Each list meets every block length, so one offset can be inside one block and past the end of
// another: 256 is the last frame of a 257-frame block but lies beyond a 256-frame one. 200000 is
// past the end of them all.
const WideCase kWideCases[] = {
    {"none", {}},
    {"at 0 and inside", {{0, kDrive, 0.7f}, {255, kGain, 0.6f}, {256, kLfoOffset, 0.3f}, {1500, kLfoRate, 0.2f}}},
    {"out of order and past the end", {{900, kDrive, 0.9f}, {100, kGain, 0.4f}, {200000, kDrive, 0.1f}}},
    {"every frame of the first 300", everyFrameUpTo(300)},
    {"the switch", {{500, kOversample, 1.0f}, {3000, kOversample, 0.0f}}},
};

// The 64-bit overload on the block (in place or apart), then a 64-bit block
// after it, against the float calls on the rounded input.
void expectWidened(float oversample, int frames, const WideCase& c, bool inPlace)
{
    constexpr int kAfter = 300;
    const Wide in = wideInput(frames + kAfter, 23);
    // Rendered before the 64-bit calls, because in place they overwrite the input this is made
    // from.
    const Stereo expected = renderAtOnce(oversample, rounded(in), kAfter, c.changes);

    StereoEngine engine;
    setUp(engine, oversample);
    // The fill of 5 would remain in any frame that the overload failed to write.
    Wide out{std::vector<double>(frames + kAfter, 5.0), std::vector<double>(frames + kAfter, 5.0)};
    // In place, the overload reads and writes the same buffers, so it must not store output over
    // input it has yet to convert.
    Wide& target = inPlace ? const_cast<Wide&>(in) : out;
    const double* inputs[2] = {in.left.data(), in.right.data()};
    double* outputs[2] = {target.left.data(), target.right.data()};
    engine.process(inputs, outputs, frames, c.changes);
    const double* nextInputs[2] = {in.left.data() + frames, in.right.data() + frames};
    double* nextOutputs[2] = {target.left.data() + frames, target.right.data() + frames};
    // When frames is 0 this is the first block to give output, and it runs with the changes the
    // empty call applied.
    engine.process(nextInputs, nextOutputs, kAfter);
    const std::string what = std::string(c.name) + ", " + std::to_string(frames) + " frames, switch " +
                             std::to_string(oversample) + (inPlace ? ", in place" : ", apart");
    EXPECT_EQ(bitsOfWide(target.left), widenedBits(expected.left)) << what;
    EXPECT_EQ(bitsOfWide(target.right), widenedBits(expected.right)) << what;
}

} // namespace

TEST(SixtyFourBitSamples, AreTheFloatOutputWidened)
{
    // The lengths fall just below, at and just above 256 and 1024, where a conversion in pieces
    // could gain or lose a frame; 0 leaves only the follow-up block to compare.
    const int lengths[] = {0, 1, 2, 255, 256, 257, 1023, 1024, 1025, 4096, 100000};
    for (float oversample : {0.0f, 1.0f})
        for (int frames : lengths)
            for (const WideCase& c : kWideCases)
                for (bool inPlace : {false, true})
                    expectWidened(oversample, frames, c, inPlace);
}

// Ten seconds at the defaults in 4096-frame blocks: the LFO phase grows over
// many blocks, each wrapped once at its start.
TEST(SixtyFourBitSamples, LongStreamInHostBlocksIsTheFloatStreamWidened)
{
    constexpr int kBlock = 4096, kFrames = 480000;
    const Wide in = wideInput(kFrames, 31);
    const Stereo narrow = rounded(in);
    for (float oversample : {0.0f, 1.0f}) {
        // Both engines live for the whole stream, so a difference in state after one block can
        // still show in a later one.
        StereoEngine wideEngine, floatEngine;
        wideEngine.setSampleRate(kRate);
        floatEngine.setSampleRate(kRate);
        wideEngine.setParameter(kOversample, oversample);
        floatEngine.setParameter(kOversample, oversample);
        Wide out{std::vector<double>(kFrames), std::vector<double>(kFrames)};
        Stereo expected{std::vector<float>(kFrames), std::vector<float>(kFrames)};
        for (int start = 0; start < kFrames; start += kBlock) {
            // 480000 frames are 117 blocks of 4096 and a last one of 768.
            const int n = std::min(kBlock, kFrames - start);
            const double* wideIn[2] = {in.left.data() + start, in.right.data() + start};
            double* wideOut[2] = {out.left.data() + start, out.right.data() + start};
            wideEngine.process(wideIn, wideOut, n);
            const float* floatIn[2] = {narrow.left.data() + start, narrow.right.data() + start};
            float* floatOut[2] = {expected.left.data() + start, expected.right.data() + start};
            floatEngine.process(true, floatIn, floatOut, n);
        }
        EXPECT_EQ(bitsOfWide(out.left), widenedBits(expected.left)) << oversample;
        EXPECT_EQ(bitsOfWide(out.right), widenedBits(expected.right)) << oversample;
    }
}

// A channel with either pointer null is left alone; with no frames only
// the changes apply.
TEST(SixtyFourBitSamples, MissingChannelsAndEmptyBlocksTouchNothing)
{
    const Wide in = wideInput(600, 41);
    StereoEngine engine;
    Wide out{std::vector<double>(600, 5.0), std::vector<double>(600, 5.0)};
    // Only the right input is null; its output buffer is real and must keep its fill of 5.
    const double* inputs[2] = {in.left.data(), nullptr};
    double* outputs[2] = {out.left.data(), out.right.data()};
    engine.process(inputs, outputs, 600);
    EXPECT_EQ(out.right, std::vector<double>(600, 5.0));
    StereoEngine reference;
    Stereo expected{std::vector<float>(600), std::vector<float>(600)};
    const Stereo narrow = rounded(in);
    // Here both right pointers are null, so the match on the left also shows that one missing
    // pointer has the same effect there as two.
    const float* floatIn[2] = {narrow.left.data(), nullptr};
    float* floatOut[2] = {expected.left.data(), nullptr};
    reference.process(true, floatIn, floatOut, 600);
    EXPECT_EQ(bitsOfWide(out.left), widenedBits(expected.left));

    // Both offsets lie past the end of an empty block and still have to take effect.
    const ParameterChange changes[] = {{0, kDrive, 0.75f}, {9, kGain, 0.25f}};
    double* noOutputs[2] = {nullptr, nullptr};
    const std::vector<double> before = out.left;
    engine.process(inputs, outputs, 0, changes);
    engine.process(inputs, noOutputs, 600, changes);
    EXPECT_EQ(engine.parameter(kDrive), 0.75f);
    EXPECT_EQ(engine.parameter(kGain), 0.25f);
    EXPECT_EQ(out.left, before);
}

TEST(SixtyFourBitSamples, ProcessingAllocatesNothing)
{
    // Where the counter cannot see allocations a count of zero would prove nothing, so the test is
    // skipped instead of passing.
    if (!AllocationCounter::available())
        GTEST_SKIP() << "the sanitizer runtime owns malloc in this build";
    const Wide in = wideInput(5000, 3);
    Wide out{std::vector<double>(5000), std::vector<double>(5000)};
    const std::vector<ParameterChange> changes = everyFrameUpTo(300);
    StereoEngine engine;
    const double* inputs[2] = {in.left.data(), in.right.data()};
    double* outputs[2] = {out.left.data(), out.right.data()};
    // Created after the buffers, the change list and the engine, so that their own allocations
    // stay out of the count.
    AllocationCounter allocations;
    for (float oversample : {0.0f, 1.0f}) {
        // Setting the switch is inside the counted stretch, so turning it on between blocks must
        // not allocate either.
        engine.setParameter(kOversample, oversample);
        engine.process(inputs, outputs, 5000, changes);
        engine.process(inputs, outputs, 5000);
    }
    EXPECT_EQ(allocations.count(), 0);
}
