// A host's threads at once: the audio thread processing blocks, automation
// writing parameters and the program name, the GUI asking for texts.
#include "support/PluginFixture.h"
#include "support/ProgramFile.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// 0.49999997f is the float just below 0.5f, so a value rounded on its way through shows up in the
// bit comparison.
constexpr float kWritten[] = {0.0f, 0.1f, 0.25f, 0.49999997f, 0.5f, 0.75f, 0.9f, 1.0f};
// The third name has 23 characters and with its terminator fills exactly the 24 bytes that the GUI
// thread checks.
constexpr const char* kNames[] = {"", "Short", "A name of twenty-three!", "Crunchy lead", "x"};

std::string displayOf(const vst2::HostedEffect& effect, VstInt32 index)
{
    char text[64];
    // Filling with '#' keeps a stray zero byte from passing as the terminator; the text becomes a
    // string only once one is found in the first 9 bytes.
    std::memset(text, '#', sizeof text);
    effect.dispatch(effGetParamDisplay, index, 0, text);
    const void* end = std::memchr(text, '\0', 9);
    return end ? std::string(text) : std::string("<not terminated within 9 bytes>");
}

TEST(Concurrency, AudioAutomationAndGuiThreads)
{
    vst2::HostedEffect effect(builtPlugin());

    // Every text the GUI may see: those of the defaults and of the written values.
    std::set<std::string> possible[6];
    // Filled before any thread starts and only read afterwards, so the sets need no lock. Each
    // parameter ends at its default, which the automation thread accepts as a first read.
    for (VstInt32 index = 0; index < 6; ++index) {
        effect.setParameter(index, kDefaultRaws[index]);
        possible[index].insert(displayOf(effect, index));
        for (float value : kWritten) {
            effect.setParameter(index, value);
            possible[index].insert(displayOf(effect, index));
        }
        effect.setParameter(index, kDefaultRaws[index]);
    }

    std::atomic<bool> audioDone{false};
    std::atomic<long> blocks{0};
    // Each list has one writer, automation for the first and the GUI for the other two, and is
    // read only after the joins.
    std::vector<std::string> problems[3];

    std::thread audio([&] {
        std::vector<float> left = noise(700, 1), right = noise(700, 2);
        std::vector<float> outLeft(700), outRight(700);
        for (int block = 0; block < 400; ++block) {
            // Lengths stay within 1 to 700, the buffers' size: block 0 has 1 frame, block 1 has
            // 38, block 19 has 4.
            const VstInt32 frames = 1 + (block * 37) % 700;
            effect.processStereo(block % 2 == 0, left.data(), right.data(), outLeft.data(), outRight.data(), frames);
            blocks.fetch_add(1, std::memory_order_relaxed);
        }
        audioDone = true;
    });

    std::thread automation([&] {
        std::set<std::uint32_t> allowed[6];
        for (int i = 0; i < 6; ++i) {
            allowed[i].insert(bitsOf(kDefaultRaws[i]));
            for (float v : kWritten)
                allowed[i].insert(bitsOf(v));
        }
        // Runs until the audio thread has finished and at least 2000 turns are done, so writes go
        // on through the last block.
        for (long n = 0; !audioDone || n < 2000; ++n) {
            const VstInt32 index = static_cast<VstInt32>(n % 6);
            // The value moves on once all six parameters have had it: turns 0 to 5 write 0.0,
            // turns 6 to 11 write 0.1.
            effect.setParameter(index, kWritten[(n / 6) % std::size(kWritten)]);
            // Reads a parameter other than the one just written: turn 1 writes 1 and reads 4. It
            // must hold its default or a written value, bit for bit.
            const float back = effect.getParameter(static_cast<VstInt32>((n + 3) % 6));
            if (!allowed[(n + 3) % 6].count(bitsOf(back)))
                problems[0].push_back("read back a value never written: " + std::to_string(back));
            if (n % 16 == 0) {
                std::string name = kNames[(n / 16) % std::size(kNames)];
                effect.dispatch(effSetProgramName, 0, 0, name.data());
            }
        }
    });

    std::thread gui([&] {
        for (long n = 0; !audioDone || n < 2000; ++n) {
            const VstInt32 index = static_cast<VstInt32>(n % 6);
            const std::string text = displayOf(effect, index);
            if (!possible[index].count(text))
                problems[1].push_back("display " + std::to_string(index) + ": '" + text + "'");
            char name[64];
            std::memset(name, '#', sizeof name);
            effect.dispatch(effGetProgramName, 0, 0, name);
            // Only termination is checked, since the name may be any of those the automation
            // thread is writing meanwhile.
            if (!std::memchr(name, '\0', 24))
                problems[2].push_back("program name not terminated within 24 bytes");
            char label[64];
            std::memset(label, '#', sizeof label);
            effect.dispatch(effGetParamName, index, 0, label);
            if (!std::memchr(label, '\0', 11))
                problems[2].push_back("parameter name not terminated within 11 bytes");
        }
    });

    audio.join();
    automation.join();
    gui.join();
    EXPECT_EQ(blocks.load(), 400);
    for (const auto& list : problems) {
        // The message is evaluated only when the check fails, so front() is never called on an
        // empty list.
        EXPECT_TRUE(list.empty()) << list.size() << " problems, the first: " << list.front();
    }
}

} // namespace
