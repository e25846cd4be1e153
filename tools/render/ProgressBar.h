// A progress bar on stderr for renders that take a while: it appears only
// on a terminal, and only once a render has run for a moment, and it is
// erased when the render ends.
#pragma once

#include <chrono>
#include <cstdint>

class ProgressBar {
public:
    // total: the frames expected, 0 when unknown.
    ProgressBar(bool enabled, std::int64_t total, int sampleRate);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void update(std::int64_t done);

private:
    using Clock = std::chrono::steady_clock;

    bool enabled;
    bool shown = false;
    std::int64_t total;
    int sampleRate;
    Clock::time_point started = Clock::now();
    Clock::time_point drawn = started;
};
