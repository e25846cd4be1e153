// How far a render has got, in seconds of audio, over every file it has to
// do: the jobs add to it from their threads, and the progress bar reads it.
#pragma once

#include <atomic>
#include <cstdint>

namespace morvanta {

class Progress {
public:
    // More audio to render: frames at sampleRate (negative: less).
    void expect(std::int64_t frames, int sampleRate) { add(total, frames, sampleRate); }
    void advance(std::int64_t frames, int sampleRate) { add(done, frames, sampleRate); }
    void fileFinished() { ++finished; }

    double secondsDone() const { return done.load(std::memory_order_relaxed); }
    double secondsExpected() const { return total.load(std::memory_order_relaxed); }
    int filesFinished() const { return finished.load(std::memory_order_relaxed); }

private:
    static void add(std::atomic<double>& value, std::int64_t frames, int sampleRate)
    {
        if (sampleRate > 0)
            value.fetch_add(static_cast<double>(frames) / sampleRate, std::memory_order_relaxed);
    }

    std::atomic<double> done{0.0};
    std::atomic<double> total{0.0};
    std::atomic<int> finished{0};
};

} // namespace morvanta
