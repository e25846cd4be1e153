// The VST3 bench's driver runs what its table says: its instance, fed the
// bench's noise in 512-frame blocks, gives what the VST 2.x bench driver
// gives with its blocks split every 64 or 16 frames at the same ramp of
// parameter 0, and without points what the unsplit blocks give. Nothing is
// timed.
#include "BenchedEffect.h"
#include "Vst3BenchedPlugin.h"

#include "Vst3Effect.h"
#include "support/PluginFixture.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

constexpr int kBlock = 512;

std::vector<float> outputs(const std::function<void(ChannelBuffers&)>& runBlock, ChannelBuffers& buffers)
{
    std::vector<float> all;
    for (int b = 0; b < 8; ++b) {
        runBlock(buffers);
        for (int c = 0; c < 2; ++c)
            all.insert(all.end(), buffers.output(c), buffers.output(c) + kBlock);
    }
    return all;
}

TEST(Vst3Bench, DriverRunsTheRowsItNames)
{
    const Material noise = noiseMaterial(0.5f, 1 << 14);
    for (bool oversampled : {false, true}) {
        for (int every : {0, 64, 16}) {
            BenchedEffect effect(builtPlugin());
            effect.selectPath(oversampled ? Path::oversampled : Path::direct);
            effect.start(44100.0f, kBlock);
            Vst3BenchedPlugin plugin(builtModule(), oversampled, 44100.0f, kBlock, every);
            Feed vstFeed(noise), vst3Feed(noise);
            ChannelBuffers vstBuffers(2, 2, kBlock), vst3Buffers(2, 2, kBlock);
            const std::vector<float> expected = outputs(
                [&](ChannelBuffers& b) { effect.run(b, vstFeed, kBlock, kBlock, every); }, vstBuffers);
            const std::vector<float> got =
                outputs([&](ChannelBuffers& b) { plugin.run(b, vst3Feed, kBlock); }, vst3Buffers);
            EXPECT_EQ(bitsOf(got), bitsOf(expected)) << "oversampled " << oversampled << " every " << every;
        }
    }
}

} // namespace
