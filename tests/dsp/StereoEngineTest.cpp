// The stereo engine every plug-in format joins: a block with parameter
// changes at frame offsets gives what the VST 2.x effect gives when the host
// splits the block at those offsets and calls setParameter between the
// pieces.
#include "dsp/StereoEngine.h"
#include "support/AllocationCounter.h"
#include "support/PluginFixture.h"
#include "support/SameSamples.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr float kRate = 48000.0f;
constexpr int kFrames = 2500; // two oversampled chunks and a part
constexpr int kAfter = 300;   // a block with no changes after it

struct ChangeCase {
    const char* name;
    std::vector<ParameterChange> changes;
};

std::vector<ParameterChange> everyFrame()
{
    std::vector<ParameterChange> changes;
    for (int i = 0; i < kFrames; ++i)
        changes.push_back({i, i % 3 == 0 ? kGain : kDrive, static_cast<float>(i % 11) / 11.0f});
    return changes;
}

const ChangeCase kChangeCases[] = {
    {"none", {}},
    {"one at 0", {{0, kDrive, 0.8f}}},
    {"one inside", {{1000, kLfoRate, 0.9f}}},
    {"several at one offset", {{700, kDrive, 0.8f}, {700, kDrive, 0.2f}, {700, kGain, 0.5f}, {700, kLfoDepth, 0.95f}}},
    {"one at the last frame", {{kFrames - 1, kLfoOffset, 0.9f}}},
    {"one past the end", {{kFrames + 10, kDrive, 0.9f}}},
    {"the switch on and off", {{300, kOversample, 1.0f}, {1900, kOversample, 0.25f}, {1901, kOversample, 0.5f}}},
    {"out of order", {{1500, kDrive, 0.9f}, {200, kGain, 0.4f}, {1800, kDrive, 0.1f}}},
    {"not a parameter", {{100, -1, 0.9f}, {200, kNumParameters, 0.9f}, {300, kDrive, 0.7f}}},
    {"every frame", everyFrame()},
};

struct Stereo {
    std::vector<float> left, right;
};

Stereo input(int frames, unsigned seed) { return {noise(frames, seed), noise(frames, seed + 1, 0.3f)}; }

// The VST 2.x effect through its entry point, the block split at the changes.
Stereo renderSplit(float oversample, const std::vector<ParameterChange>& changes, const Stereo& in, const Stereo& next)
{
    vst2::HostedEffect effect(builtPlugin());
    effect.dispatch(effSetSampleRate, 0, 0, nullptr, kRate);
    effect.dispatch(effMainsChanged, 0, 1);
    effect.setParameter(kOversample, oversample);
    Stereo out{std::vector<float>(kFrames + kAfter), std::vector<float>(kFrames + kAfter)};
    int done = 0;
    const auto piece = [&](const Stereo& source, int from, int to, int at) {
        effect.processStereo(true, source.left.data() + from, source.right.data() + from, out.left.data() + at,
                             out.right.data() + at, to - from);
    };
    for (const ParameterChange& change : changes) {
        const int at = std::clamp(change.offset, done, kFrames);
        if (at > done)
            piece(in, done, at, done);
        done = at;
        effect.setParameter(change.index, change.value);
    }
    if (done < kFrames)
        piece(in, done, kFrames, done);
    piece(next, 0, kAfter, kFrames);
    return out;
}

Stereo renderEngine(float oversample, const std::vector<ParameterChange>& changes, const Stereo& in, const Stereo& next)
{
    StereoEngine engine;
    engine.setSampleRate(kRate);
    engine.setParameter(kOversample, oversample);
    Stereo out{std::vector<float>(kFrames + kAfter), std::vector<float>(kFrames + kAfter)};
    const float* inputs[2] = {in.left.data(), in.right.data()};
    float* outputs[2] = {out.left.data(), out.right.data()};
    engine.process(true, inputs, outputs, kFrames, changes);
    const float* nextInputs[2] = {next.left.data(), next.right.data()};
    float* nextOutputs[2] = {out.left.data() + kFrames, out.right.data() + kFrames};
    engine.process(true, nextInputs, nextOutputs, kAfter);
    return out;
}

TEST(StereoEngine, ChangesGiveTheVstEffectsSplitBlocks)
{
    const Stereo in = input(kFrames, 7), next = input(kAfter, 9);
    for (float oversample : {0.25f, 1.0f}) {
        for (const ChangeCase& c : kChangeCases) {
            const Stereo expected = renderSplit(oversample, c.changes, in, next);
            const Stereo actual = renderEngine(oversample, c.changes, in, next);
            EXPECT_EQ(firstDifference(actual.left, expected.left), -1) << c.name << ", switch " << oversample;
            EXPECT_EQ(firstDifference(actual.right, expected.right), -1) << c.name << ", switch " << oversample;
        }
    }
}

// A change must take effect where it says: the case with a change inside
// differs from the case without from that frame on, and not before.
TEST(StereoEngine, AChangeTakesEffectAtItsFrame)
{
    const Stereo in = input(kFrames, 7), next = input(kAfter, 9);
    const Stereo plain = renderEngine(0.25f, {}, in, next);
    const Stereo changed = renderEngine(0.25f, {{1000, kDrive, 0.9f}}, in, next);
    const auto firstDifference = [&](const std::vector<float>& a, const std::vector<float>& b) {
        return std::mismatch(a.begin(), a.end(), b.begin()).first - a.begin();
    };
    EXPECT_EQ(firstDifference(plain.left, changed.left), 1000);
    EXPECT_EQ(firstDifference(plain.right, changed.right), 1000);
}

TEST(StereoEngine, NoFramesAppliesTheChangesAndTouchesNoBuffer)
{
    StereoEngine engine;
    float sentinel[2] = {-7.0f, -7.0f};
    const float* inputs[2] = {sentinel, sentinel + 1};
    float* outputs[2] = {sentinel, sentinel + 1};
    const ParameterChange changes[] = {{0, kDrive, 0.75f}, {5, kGain, 0.25f}, {0, kDrive, 0.5f}};
    engine.process(true, inputs, outputs, 0, changes);
    EXPECT_EQ(engine.parameter(kDrive), 0.5f);
    EXPECT_EQ(engine.parameter(kGain), 0.25f);
    EXPECT_EQ(sentinel[0], -7.0f);
    EXPECT_EQ(sentinel[1], -7.0f);
    const float* none[2] = {nullptr, nullptr};
    float* noOutputs[2] = {nullptr, nullptr};
    engine.process(true, none, noOutputs, 64, changes);
    EXPECT_EQ(engine.parameter(kDrive), 0.5f);
}

TEST(StereoEngine, ProcessingWithChangesAllocatesNothing)
{
    if (!AllocationCounter::available())
        GTEST_SKIP() << "the sanitizer runtime owns malloc in this build";
    StereoEngine engine;
    const Stereo in = input(kFrames, 3);
    Stereo out{std::vector<float>(kFrames), std::vector<float>(kFrames)};
    const std::vector<ParameterChange> changes = everyFrame();
    const float* inputs[2] = {in.left.data(), in.right.data()};
    float* outputs[2] = {out.left.data(), out.right.data()};
    AllocationCounter allocations;
    for (float oversample : {0.0f, 1.0f}) {
        engine.setParameter(kOversample, oversample);
        engine.process(true, inputs, outputs, kFrames, changes);
        engine.process(false, inputs, outputs, kFrames, {changes.data(), 40});
        engine.reset();
    }
    EXPECT_EQ(allocations.count(), 0);
}

} // namespace
