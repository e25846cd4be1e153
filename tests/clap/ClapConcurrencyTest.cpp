// Morvanta.clap with a host's threads at once: the audio thread processes
// blocks with value events while the main thread loads states and reads
// values, as a host does when a user opens a preset during playback. Every
// read shows one whole state, never a mix of two; the tsan preset runs this
// under ThreadSanitizer.
#include "ClapFixture.h"
#include "presets/ProgramState.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(ClapConcurrency, StatesLoadWhileTheAudioThreadProcesses)
{
    // Two states that differ in every value but LFORate, which the audio
    // thread's events keep moving.
    const std::vector<std::pair<int, float>> first = {{0, 0.2f}, {2, 0.3f}, {3, 0.4f}, {4, 0.5f}, {kSwitch, 0.25f}};
    const std::vector<std::pair<int, float>> second = {{0, 0.8f}, {2, 0.7f}, {3, 0.6f}, {4, 0.45f}, {kSwitch, 1.0f}};
    std::vector<std::uint8_t> states[2];
    for (int s = 0; s < 2; ++s) {
        ClapPlugin source(48000.0, false);
        source.flushRaw(s == 0 ? first : second);
        ByteSink sink;
        ASSERT_TRUE(source->save(sink.stream()));
        states[s] = sink.bytes();
    }

    ClapPlugin plugin;
    std::atomic<bool> stop{false};
    std::atomic<long> blocks{0};
    std::thread audio([&] {
        const Stereo in = Stereo::noise(256, 3);
        Stereo out = Stereo::silence(256);
        InputEventList events;
        events.add(parameterEvent(0, 1, 0.2));
        events.add(parameterEvent(128, 1, 0.6));
        while (!stop.load(std::memory_order_relaxed)) {
            plugin->processStereo(in.left.data(), in.right.data(), out.left.data(), out.right.data(), 256, &events);
            blocks.fetch_add(1, std::memory_order_relaxed);
        }
    });

    const auto nextBlock = [&] {
        const long seen = blocks.load(std::memory_order_relaxed);
        while (blocks.load(std::memory_order_relaxed) == seen)
            std::this_thread::yield();
    };
    nextBlock();
    int mixed = 0;
    for (int i = 0; i < 3000; ++i) {
        // Mostly a block between two loads; now and then a second load
        // before the audio thread has taken the first.
        if (i % 3 != 2)
            nextBlock();
        const int s = i % 2;
        ByteSource stream(states[s]);
        ASSERT_TRUE(plugin->load(stream.stream()));
        const auto& expected = s == 0 ? first : second;
        for (const auto& [index, raw] : expected)
            mixed += plugin->value(static_cast<std::uint32_t>(index)) != clapValueOf(index, raw);
    }
    nextBlock();
    stop.store(true, std::memory_order_relaxed);
    audio.join();
    EXPECT_EQ(mixed, 0);
    // The last state loaded is the one in place once the audio thread has
    // stopped; saving gives its bytes again.
    ByteSink sink;
    ASSERT_TRUE(plugin->save(sink.stream()));
    StereoEngine saved;
    ASSERT_TRUE(loadProgramState(saved, sink.bytes().data(), sink.bytes().size()));
    for (const auto& [index, raw] : second)
        EXPECT_EQ(bitsOf(saved.parameter(index)), bitsOf(raw)) << index;
}

} // namespace
