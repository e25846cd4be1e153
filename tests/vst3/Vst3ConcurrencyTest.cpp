// A VST3 host's threads at once, as Ardour has them: the process thread
// processing blocks with parameter points and, between them, flushing the
// effect (setProcessing and setActive off and on) and setting the bus
// arrangement; the GUI thread setting and reading normalized values, asking
// for texts and reading and writing the state. The tsan preset runs it.
#include "Vst3Effect.h"
#include "dsp/Parameters.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace vst3;

// Both threads take the values they set from this table, so a torn read shows as a value outside
// it. Only 0.1 changes when narrowed to float.
constexpr double kWritten[] = {0.0, 0.1, 0.25, 0.5, 0.75, 1.0};

TEST(Vst3Concurrency, ProcessThreadAndGuiThread)
{
    Vst3Effect effect;
    ASSERT_TRUE(effect.created());
    ASSERT_EQ(effect.start(48000.0), kResultOk);
    const std::vector<std::uint8_t> initial = effect.state();

    std::atomic<bool> audioDone{false};
    std::atomic<long> blocks{0};
    // Touched by the GUI thread alone until both threads are joined, so it needs no lock.
    std::vector<std::string> problems;

    std::thread audio([&] {
        std::vector<float> left = noise(600, 1), right = noise(600, 2);
        std::vector<float> outLeft(600), outRight(600);
        ProcessCall call;
        ParameterChanges changes;
        for (int block = 0; block < 300; ++block) {
            // Lengths stay between 1 and 600 and so fit the buffers: block 0 has 1 frame, block 16
            // has 593, block 17 has 30.
            const int frames = 1 + (block * 37) % 600;
            changes.clear();
            changes.add(static_cast<ParamID>(block % 6), frames / 2, kWritten[block % 6]);
            // This point's offset is the frame count itself, one past the block's last sample; the
            // point above lies inside the block, at 0 when it has one frame.
            changes.add(static_cast<ParamID>((block + 1) % 6), frames, kWritten[(block + 3) % 6]);
            const float* inputs[2] = {left.data(), right.data()};
            float* outputs[2] = {outLeft.data(), outRight.data()};
            effect.processor()->process(&call.prepare(inputs, outputs, frames, &changes));
            // After blocks 49, 99 and so on to 299: processing goes off before the component, the
            // arrangement is set while inactive, and both come back in reverse order.
            if (block % 50 == 49) {
                effect.processor()->setProcessing(0);
                effect.component()->setActive(0);
                SpeakerArrangement stereo = kStereo;
                effect.processor()->setBusArrangements(&stereo, 1, &stereo, 1);
                effect.component()->setActive(1);
                effect.processor()->setProcessing(1);
            }
            blocks.fetch_add(1, std::memory_order_relaxed);
        }
        audioDone = true;
    });

    std::thread gui([&] {
        std::set<std::uint64_t> allowed;
        // Values are expected back at float precision: 0.1 returns as the double of 0.1f, whose
        // bits differ from those of 0.1.
        for (double v : kWritten)
            allowed.insert(std::bit_cast<std::uint64_t>(static_cast<double>(static_cast<float>(v))));
        // At least 500 turns, even when the process thread finishes first.
        for (long n = 0; !audioDone || n < 500; ++n) {
            const auto id = static_cast<ParamID>(n % 5);
            effect.controller()->setParamNormalized(id, kWritten[n % 6]);
            const double back = effect.controller()->getParamNormalized((id + 2) % 5);
            // A parameter not written yet still reads as its default, which need not be in the
            // table.
            const bool isDefault = back == static_cast<double>(kParameters[(id + 2) % 5].defaultValue);
            if (!allowed.count(std::bit_cast<std::uint64_t>(back)) && !isDefault)
                problems.push_back("read back a value never written: " + std::to_string(back));
            if (effect.text(id, back).empty())
                problems.push_back("an empty text");
            if (n % 64 == 0) {
                const std::vector<std::uint8_t> bytes = effect.state();
                if (bytes.size() != initial.size())
                    problems.push_back("a state of " + std::to_string(bytes.size()) + " bytes");
                else if (effect.setState(bytes) != kResultOk)
                    problems.push_back("its own state refused");
            }
        }
    });

    audio.join();
    gui.join();
    EXPECT_EQ(blocks.load(), 300);
    // One fault can repeat on many turns, so the first is reported and the rest are dropped.
    for (const std::string& problem : problems) {
        ADD_FAILURE() << problem;
        break;
    }
}

} // namespace
