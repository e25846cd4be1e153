// Raw values that the main thread hands to the audio thread: a state loaded
// while the plug-in is active. The audio thread takes them at the start of
// its next call, all six before any sample, so no block runs on a mix of old
// and new values.
//
// The main thread alone writes the slot, the audio thread only reads it.
// post waits while the audio thread is copying the six values (a few
// nanoseconds), giving up its time slice meanwhile; the audio thread never
// waits.
#pragma once

#include "dsp/StereoEngine.h"

#include <atomic>
#include <thread>

namespace morvanta {

class ProgramMailbox {
public:
    // Main thread: values for the audio thread, replacing any it has not
    // taken yet.
    void post(const float (&values)[kNumParameters]) noexcept
    {
        for (;;) {
            int seen = state.load(std::memory_order_acquire);
            if (seen == kTaking) {
                std::this_thread::yield();
                continue;
            }
            if (state.compare_exchange_weak(seen, kWriting, std::memory_order_acquire))
                break;
        }
        for (int i = 0; i < kNumParameters; ++i)
            slot[i].store(values[i], std::memory_order_relaxed);
        state.store(kFull, std::memory_order_release);
    }

    // Main thread: the values posted and not yet in the engine.
    bool peek(float (&values)[kNumParameters]) const noexcept
    {
        if (state.load(std::memory_order_acquire) == kEmpty)
            return false;
        for (int i = 0; i < kNumParameters; ++i)
            values[i] = slot[i].load(std::memory_order_relaxed);
        return true;
    }

    // The thread that processes (or the main thread once none does): puts
    // the posted values into the engine; false when none were waiting.
    bool deliver(StereoEngine& engine) noexcept
    {
        // A plain load first: most blocks find the slot empty, and a failed
        // exchange would cost a locked instruction every block.
        if (state.load(std::memory_order_relaxed) != kFull)
            return false;
        int expected = kFull;
        if (!state.compare_exchange_strong(expected, kTaking, std::memory_order_acquire))
            return false;
        for (int i = 0; i < kNumParameters; ++i)
            engine.setParameter(i, slot[i].load(std::memory_order_relaxed));
        state.store(kEmpty, std::memory_order_release);
        return true;
    }

private:
    enum : int { kEmpty, kWriting, kFull, kTaking };
    std::atomic<int> state{kEmpty};
    std::atomic<float> slot[kNumParameters];
};

} // namespace morvanta
