// The stereo engine every plug-in format joins: a block with parameter
// changes at frame offsets gives what the VST 2.x effect gives when the host
// splits the block at those offsets and calls setParameter between the
// pieces.
#include "dsp/StereoEngine.h"
#include "support/AllocationCounter.h"
#include "support/PluginFixture.h"
#include "support/RandomBlocks.h"
#include "support/SameSamples.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr float kRate = 48000.0f;
constexpr int kFrames = 2500; // two oversampled chunks and a part
constexpr int kAfter = 300;   // a block with no changes after it

// What the effect hears before the block with the changes: nothing (a fresh
// effect); a call of 8013 frames of noise with the fastest, deepest LFO,
// which leaves the bias's update grid off the block's start (the updates
// then fall at frames 19 + 32k, on the oversampled path at 3 + 8k) and the
// LFO's phase short of its wrap point, which it passes some 470 frames into
// the block, so that each call or chunk started after that wraps it; or
// loud noise and then silence long enough for the states to have decayed
// far below 2^-100, the block silent too, so that they pass through the
// subnormal floats in it.
enum class Before { nothing, fastLfo, silenceAfterLoud };

struct ChangeCase {
    const char* name;
    std::vector<ParameterChange> changes;
    Before before = Before::nothing;
};

std::vector<ParameterChange> everyFrame()
{
    std::vector<ParameterChange> changes;
    for (int i = 0; i < kFrames; ++i)
        changes.push_back({i, i % 3 == 0 ? kGain : kDrive, static_cast<float>(i % 11) / 11.0f});
    return changes;
}

// Each parameter but the switch in turn, one change at every frame.
std::vector<ParameterChange> everyFrameEachParameter()
{
    std::vector<ParameterChange> changes;
    for (int i = 0; i < kFrames; ++i)
        changes.push_back({i, i % kOversample, static_cast<float>(i % 13) / 13.0f});
    return changes;
}

// Changes 1 to 9 frames apart, closer than a pipeline is deep, to values in
// [0, 1]: of every parameter (the switch going on and off), or of every one
// but the LFO's rate, which then stays as it was.
std::vector<ParameterChange> fewFramesApart(unsigned seed, bool keepLfoRate = false)
{
    RandomBlocks random(seed);
    std::vector<ParameterChange> changes;
    for (int at = 1 + random.below(9); at < kFrames; at += 1 + random.below(9)) {
        const int i = random.below(kNumParameters);
        changes.push_back({at, keepLfoRate && i == kLfoRate ? kLfoDepth : i, random.value()});
    }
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
    {"two of one parameter at the first and at the last frame",
     {{0, kLfoRate, 0.9f}, {0, kLfoRate, 0.6f}, {kFrames - 1, kGain, 0.1f}, {kFrames - 1, kGain, 0.8f}}},
    {"the switch twice at one frame",
     {{800, kOversample, 1.0f}, {800, kOversample, 0.0f}, {1600, kOversample, 0.0f}, {1600, kOversample, 0.75f}}},
    {"on the bias updates",
     {{32, kLfoRate, 0.95f}, {64, kLfoDepth, 0.9f}, {96, kLfoOffset, 0.6f}, {104, kDrive, 0.7f},
      {2048, kLfoRate, 0.3f}}},
    {"on and beside the bias updates after a call",
     {{3, kLfoDepth, 0.8f}, {18, kLfoOffset, 0.3f}, {19, kLfoOffset, 0.2f}, {20, kDrive, 0.6f}, {51, kLfoDepth, 0.4f},
      {83, kLfoDepth, 0.95f}, {91, kGain, 0.5f}, {1043, kLfoRate, 0.8f}},
     Before::fastLfo},
    {"one before the first chunk's end", {{1023, kDrive, 0.9f}}, Before::fastLfo},
    {"one at the first chunk's end", {{1024, kGain, 0.9f}}, Before::fastLfo},
    {"one after the first chunk's end", {{1025, kGain, 0.2f}}, Before::fastLfo},
    {"one at the second chunk's end", {{2048, kLfoDepth, 0.5f}}, Before::fastLfo},
    {"a chunk after another change",
     {{300, kDrive, 0.9f}, {1324, kLfoOffset, 0.8f}, {2348, kGain, 0.3f}},
     Before::fastLfo},
    {"a chunk but one after another change, and one more",
     {{300, kLfoOffset, 0.9f}, {1323, kLfoDepth, 0.8f}, {2348, kDrive, 0.3f}},
     Before::fastLfo},
    {"every frame, each parameter", everyFrameEachParameter()},
    {"every frame, the LFO passing its wrap point", everyFrame(), Before::fastLfo},
    {"a few frames apart", fewFramesApart(5)},
    {"a few frames apart, the LFO passing its wrap point", fewFramesApart(6, true), Before::fastLfo},
    {"while the states are tiny",
     {{0, kDrive, 1.0f}, {1, kGain, 1.0f}, {700, kLfoRate, 1.0f}, {701, kLfoDepth, 1.0f}, {1024, kOversample, 1.0f},
      {1500, kDrive, 0.0f}, {1800, kOversample, 0.25f}, {kFrames - 1, kLfoOffset, 0.0f}},
     Before::silenceAfterLoud},
    {"a few frames apart while the states are tiny", fewFramesApart(7), Before::silenceAfterLoud},
};

struct Stereo {
    std::vector<float> left, right;

    void append(const Stereo& more)
    {
        left.insert(left.end(), more.left.begin(), more.left.end());
        right.insert(right.end(), more.right.begin(), more.right.end());
    }
    int frames() const { return static_cast<int>(left.size()); }
};

Stereo input(int frames, unsigned seed) { return {noise(frames, seed), noise(frames, seed + 1, 0.3f)}; }
Stereo silence(int frames) { return {std::vector<float>(frames), std::vector<float>(frames)}; }

// How a call's buffers are laid out: replacing or adding to what the output
// held, the output apart from the input or the input's own buffers.
struct Layout {
    bool replacing;
    bool inPlace;
};

constexpr Layout kLayouts[] = {{true, false}, {false, false}, {true, true}, {false, true}};

std::string describe(Layout layout)
{
    return std::string(layout.replacing ? "replacing" : "adding") + (layout.inPlace ? " in place" : " apart");
}

// One processing call: its frames, taken from the stream in turn, and the
// changes in it.
struct Call {
    int frames;
    std::vector<ParameterChange> changes;
    Layout layout = {true, false};
};

// The calls over a stream: in is their input one after the other, and the
// output starts as noise, which adding calls add to (in place, a call's
// output is first its input).
struct Scene {
    float oversample;
    std::vector<Call> calls;
    Stereo in;
    float rate = kRate;
};

// Runs the calls in turn, each as process(call, inputs, outputs) on its
// part of the buffers.
template <class Process>
Stereo render(const Scene& scene, Process&& process)
{
    Stereo out = input(scene.in.frames(), 77);
    int start = 0;
    for (const Call& call : scene.calls) {
        const Stereo& source = call.layout.inPlace ? out : scene.in;
        if (call.layout.inPlace) {
            std::copy_n(scene.in.left.begin() + start, call.frames, out.left.begin() + start);
            std::copy_n(scene.in.right.begin() + start, call.frames, out.right.begin() + start);
        }
        const float* inputs[2] = {source.left.data() + start, source.right.data() + start};
        float* outputs[2] = {out.left.data() + start, out.right.data() + start};
        process(call, inputs, outputs);
        start += call.frames;
    }
    return out;
}

// The VST 2.x effect through its entry point, each call split at its
// changes, setParameter between the pieces.
Stereo renderSplit(const Scene& scene)
{
    vst2::HostedEffect effect(builtPlugin());
    effect.dispatch(effSetSampleRate, 0, 0, nullptr, scene.rate);
    effect.dispatch(effMainsChanged, 0, 1);
    effect.setParameter(kOversample, scene.oversample);
    return render(scene, [&](const Call& call, const float* const inputs[2], float* const outputs[2]) {
        int done = 0;
        const auto piece = [&](int to) {
            if (to > done)
                effect.processStereo(call.layout.replacing, inputs[0] + done, inputs[1] + done, outputs[0] + done,
                                     outputs[1] + done, to - done);
            done = std::max(done, to);
        };
        for (const ParameterChange& change : call.changes) {
            piece(std::clamp(change.offset, done, call.frames));
            effect.setParameter(change.index, change.value);
        }
        piece(call.frames);
    });
}

Stereo renderEngine(const Scene& scene)
{
    StereoEngine engine;
    engine.setSampleRate(scene.rate);
    engine.setParameter(kOversample, scene.oversample);
    return render(scene, [&](const Call& call, const float* const inputs[2], float* const outputs[2]) {
        engine.process(call.layout.replacing, inputs, outputs, call.frames, call.changes);
    });
}

// A case's calls: what comes before, the block with the changes, a block
// without.
Scene sceneOf(const ChangeCase& c, float oversample, Layout layout)
{
    Scene scene{oversample, {}, {}};
    if (c.before == Before::fastLfo) {
        scene.calls.push_back({8013, {{0, kLfoRate, 1.0f}, {0, kLfoDepth, 0.9f}}});
        scene.in = input(8013, 3);
    } else if (c.before == Before::silenceAfterLoud) {
        scene.calls.push_back({2000, {}});
        scene.calls.push_back({7800, {}});
        scene.in = input(2000, 3);
        scene.in.append(silence(7800));
    }
    scene.calls.push_back({kFrames, c.changes, layout});
    scene.calls.push_back({kAfter, {}, layout});
    scene.in.append(c.before == Before::silenceAfterLoud ? silence(kFrames) : input(kFrames, 7));
    scene.in.append(input(kAfter, 9));
    return scene;
}

bool subnormal(float x) { return std::fpclassify(x) == FP_SUBNORMAL; }

TEST(StereoEngine, ChangesGiveTheVstEffectsSplitBlocks)
{
    for (float oversample : {0.25f, 1.0f}) {
        for (const ChangeCase& c : kChangeCases) {
            for (Layout layout : kLayouts) {
                const Scene scene = sceneOf(c, oversample, layout);
                const Stereo expected = renderSplit(scene);
                const Stereo actual = renderEngine(scene);
                const std::string what = std::string(c.name) + ", " + describe(layout) + ", switch " +
                                         std::to_string(oversample);
                EXPECT_EQ(firstDifference(actual.left, expected.left), -1) << what;
                EXPECT_EQ(firstDifference(actual.right, expected.right), -1) << what;
                if (c.before == Before::silenceAfterLoud && layout.replacing) {
                    EXPECT_GT(std::count_if(actual.left.end() - kFrames - kAfter, actual.left.end() - kAfter,
                                            subnormal),
                              100)
                        << what << ": the states did not decay";
                }
            }
        }
    }
}

// Thirty seconds at 44100 Hz in host blocks of random length, one in eight
// a single frame, each block in a random layout with random changes: at
// random frames (at the end and past it too, and one list in eight out of
// order), of random parameters, to values in [0, 1]. The switch is one of
// them only when the stream may change paths.
Scene randomStream(float oversample, bool switching, unsigned seed)
{
    RandomBlocks random(seed);
    Scene scene{oversample, {}, {}, 44100.0f};
    int frames = 0;
    while (frames < 30 * 44100) {
        Call call{random.length(), {}, kLayouts[random.below(4)]};
        for (int i = 0, count = random.changeCount(call.frames); i < count; ++i) {
            const int at = random.below(8) == 0 ? call.frames + random.below(3) : random.below(call.frames);
            call.changes.push_back({at, random.below(switching ? kNumParameters : kOversample), random.value()});
        }
        if (random.below(8) != 0)
            std::stable_sort(call.changes.begin(), call.changes.end(),
                             [](const ParameterChange& a, const ParameterChange& b) { return a.offset < b.offset; });
        frames += call.frames;
        scene.calls.push_back(std::move(call));
    }
    scene.in = input(frames, seed + 1);
    return scene;
}

TEST(StereoEngine, LongStreamWithRandomChangesGivesTheVstEffectsSplitBlocks)
{
    struct Case {
        const char* name;
        float oversample;
        bool switching;
    };
    const Case cases[] = {{"direct", 0.25f, false}, {"oversampled", 1.0f, false}, {"switching", 0.25f, true}};
    unsigned seed = 100;
    for (const Case& c : cases) {
        const Scene scene = randomStream(c.oversample, c.switching, seed += 10);
        const Stereo expected = renderSplit(scene);
        const Stereo actual = renderEngine(scene);
        EXPECT_EQ(firstDifference(actual.left, expected.left), -1) << c.name;
        EXPECT_EQ(firstDifference(actual.right, expected.right), -1) << c.name;
    }
}

// A change must take effect where it says: the case with a change inside
// differs from the case without from that frame on, and not before.
TEST(StereoEngine, AChangeTakesEffectAtItsFrame)
{
    const Scene scene = sceneOf({"none", {}}, 0.25f, kLayouts[0]);
    Scene withChange = scene;
    withChange.calls[0].changes = {{1000, kDrive, 0.9f}};
    const Stereo plain = renderEngine(scene);
    const Stereo changed = renderEngine(withChange);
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
