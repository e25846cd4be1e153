// A progress bar on stderr for renders that take a while: it appears only
// on a terminal, and only once a render has run for a moment, and it is
// erased when the render ends or a line is printed.
#pragma once

#include <chrono>

namespace morvanta {

class Progress;

class ProgressBar {
public:
    // files: how many the render has; with more than one the bar counts
    // them too.
    ProgressBar(bool enabled, int files);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // Draws the bar, at most every tenth of a second.
    void update(const Progress& progress);
    // Erases the bar before something else is printed; the next update
    // draws it again.
    void clear();

private:
    using Clock = std::chrono::steady_clock;

    bool enabled;
    int files;
    bool shown = false;
    Clock::time_point started = Clock::now();
    Clock::time_point drawn = started;
};

} // namespace morvanta
