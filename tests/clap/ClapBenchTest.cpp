// The CLAP bench's driver runs what its table says: its plug-in, fed the
// bench's noise in 512-frame blocks, gives what the VST 2.x bench driver
// gives with its blocks split every 16 frames at the same ramp of parameter
// 0, and without events what the unsplit blocks give. Nothing is timed.
#include "BenchedEffect.h"
#include "ClapBenchedPlugin.h"

#include "ClapFixture.h"

#include <gtest/gtest.h>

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

TEST(ClapBench, DriverRunsTheRowsItNames)
{
    const Material noise = noiseMaterial(0.5f, 1 << 14);
    ClapLibrary library(builtClapPath());
    ASSERT_TRUE(library.init());
    for (bool oversampled : {false, true}) {
        for (int every : {0, 16}) {
            BenchedEffect effect(builtPlugin());
            effect.selectPath(oversampled ? Path::oversampled : Path::direct);
            effect.start(44100.0f, kBlock);
            ClapBenchedPlugin plugin(library, oversampled, 44100.0f, kBlock, every);
            Feed vstFeed(noise), clapFeed(noise);
            ChannelBuffers vstBuffers(2, 2, kBlock), clapBuffers(2, 2, kBlock);
            const std::vector<float> expected = outputs(
                [&](ChannelBuffers& b) { effect.run(b, vstFeed, kBlock, kBlock, every); }, vstBuffers);
            const std::vector<float> got =
                outputs([&](ChannelBuffers& b) { plugin.run(b, clapFeed, kBlock); }, clapBuffers);
            EXPECT_EQ(firstDifference(got, expected), -1) << "oversampled " << oversampled << " every " << every;
        }
    }
}

} // namespace
