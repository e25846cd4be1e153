// The bench host measures what its tables say: it feeds an effect exactly
// its material, in calls of the row's block length after telling the effect
// that block size, takes the path it names, and its silence rows run while
// the output is subnormal. Nothing here is timed.
#include "BenchedEffect.h"
#include "Workload.h"

#include "support/PluginFixture.h"
#include "support/SameSamples.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kBlock = 64;
constexpr int kBlocks = 64;

const BenchMaterial& material()
{
    static const BenchMaterial shared;
    return shared;
}

// Both output channels of kBlocks calls of kBlock frames of noise.
struct Outputs {
    std::vector<float> left, right;
};

Outputs benchOutputs(Path path)
{
    BenchedEffect effect(builtPlugin());
    EXPECT_TRUE(effect.isMorvanta());
    EXPECT_TRUE(effect.selectPath(path));
    effect.start(44100.0f, kBlock);
    ChannelBuffers buffers(effect.numInputs(), effect.numOutputs(), kBlock);
    Feed feed(material().noise);
    Outputs outputs;
    for (int b = 0; b < kBlocks; ++b) {
        effect.run(buffers, feed, kBlock, kBlock);
        outputs.left.insert(outputs.left.end(), buffers.output(0), buffers.output(0) + kBlock);
        outputs.right.insert(outputs.right.end(), buffers.output(1), buffers.output(1) + kBlock);
    }
    return outputs;
}

// The same material through the test suite's own host.
Outputs referenceOutputs(Path path)
{
    vst2::HostedEffect effect(builtPlugin());
    effect.dispatch(effOpen);
    effect.dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
    effect.dispatch(effSetBlockSize, 0, kBlock);
    effect.dispatch(effMainsChanged, 0, 1);
    effect.setParameter(5, path == Path::oversampled ? 1.0f : 0.0f);
    Outputs outputs;
    outputs.left.resize(kBlock * kBlocks);
    outputs.right.resize(kBlock * kBlocks);
    for (int b = 0; b < kBlocks; ++b) {
        const std::size_t at = static_cast<std::size_t>(b) * kBlock;
        effect.processStereo(true, material().noise.left.data() + at, material().noise.right.data() + at,
                             outputs.left.data() + at, outputs.right.data() + at, kBlock);
    }
    effect.dispatch(effMainsChanged, 0, 0);
    return outputs;
}

TEST(BenchHost, DrivesMorvantaAsATestHostDoesOnBothPaths)
{
    const Outputs direct = benchOutputs(Path::direct);
    const Outputs oversampled = benchOutputs(Path::oversampled);
    for (Path path : {Path::direct, Path::oversampled}) {
        SCOPED_TRACE(path == Path::direct ? "direct" : "oversampled");
        const Outputs& bench = path == Path::direct ? direct : oversampled;
        const Outputs reference = referenceOutputs(path);
        EXPECT_EQ(firstDifference(bench.left, reference.left), -1);
        EXPECT_EQ(firstDifference(bench.right, reference.right), -1);
        EXPECT_NE(bitsOf(bench.left), std::vector<std::uint32_t>(bench.left.size(), 0u));
    }
    EXPECT_NE(bitsOf(direct.left), bitsOf(oversampled.left));
}

TEST(BenchHost, SilenceRowsRunWithSubnormalOutput)
{
    Settings settings;
    settings.longSilenceSeconds = 2.0;
    for (Path path : {Path::direct, Path::oversampled}) {
        for (int block : {1, 64, 4096}) {
            for (Signal signal : {Signal::silenceAfterLoud, Signal::longSilence}) {
                SCOPED_TRACE(std::string(path == Path::direct ? "direct" : "oversampled") + ", block " +
                             std::to_string(block) +
                             (signal == Signal::longSilence ? ", long silence" : ", silence after loud"));
                auto workload = Workload::create(builtPlugin(), path, signal, block, material(), settings);
                ASSERT_TRUE(workload);
                if (signal == Signal::silenceAfterLoud) {
                    EXPECT_GT(workload->settleSeconds(), 0.0);
                    EXPECT_EQ(workload->lastOutputKind(), OutputKind::subnormal);
                }
                workload->timedRun(8192);
                EXPECT_EQ(workload->lastOutputKind(), OutputKind::subnormal);
            }
        }
    }
}

#if defined(TEST_EFFECT_GAIN_PATH)
// Effects other than Morvanta: a unity gain with processReplacing, the same
// gain with only the accumulating process, and one that writes the frames
// of each call on the left and the block size it was given on the right.
TEST(BenchHost, FeedsOtherEffectsItsMaterialInBlocksOfTheRow)
{
    for (const char* path : {TEST_EFFECT_GAIN_PATH, TEST_EFFECT_LEGACY_PATH}) {
        SCOPED_TRACE(path);
        const vst2::PluginLibrary library(path);
        BenchedEffect effect(library);
        EXPECT_FALSE(effect.isMorvanta());
        EXPECT_FALSE(effect.selectPath(Path::oversampled));
        EXPECT_TRUE(effect.selectPath(Path::direct));
        effect.start(44100.0f, kBlock);
        ChannelBuffers buffers(effect.numInputs(), effect.numOutputs(), kBlock);
        Feed feed(material().music);
        for (int b = 0; b < 3; ++b) {
            // The legacy effect adds to whatever its outputs held.
            std::fill_n(buffers.outputs()[0], kBlock, 1.0f);
            effect.run(buffers, feed, kBlock, kBlock);
            const std::size_t at = static_cast<std::size_t>(b) * kBlock;
            EXPECT_TRUE(sameSamples(buffers.output(0), material().music.left.data() + at, kBlock));
            EXPECT_TRUE(sameSamples(buffers.output(1), material().music.right.data() + at, kBlock));
        }
    }

    const vst2::PluginLibrary library(TEST_EFFECT_BLOCKS_PATH);
    BenchedEffect effect(library);
    effect.start(44100.0f, 16);
    ChannelBuffers buffers(effect.numInputs(), effect.numOutputs(), 16);
    Feed feed(material().noise);
    effect.run(buffers, feed, 48, 16);
    EXPECT_EQ(buffers.output(0)[15], 16.0f);
    EXPECT_EQ(buffers.output(1)[15], 16.0f);
}
#endif

} // namespace
