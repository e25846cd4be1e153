/*
 * Draws one line on stderr and keeps rewriting it in place, using the totals that a Progress has
 * gathered. The shown flag ties the methods together: update sets it when it draws, and clear,
 * which the destructor also calls, erases only when it is set.
 */
#include "ProgressBar.h"

#include "Progress.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace morvanta {

namespace {

constexpr auto kFirstDrawAfter = std::chrono::milliseconds(300);
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);
constexpr int kWidth = 30;

} // namespace

ProgressBar::ProgressBar(bool enabled, int files) : enabled(enabled), files(files) {}

ProgressBar::~ProgressBar() { clear(); }

void ProgressBar::clear()
{
    if (!shown)
        return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    shown = false;
}

void ProgressBar::update(const Progress& progress)
{
    const double total = progress.secondsExpected();
    // Written as a negation so that a NaN total is turned away as well as zero, which keeps the
    // division below defined.
    if (!enabled || !(total > 0.0))
        return;
    const Clock::time_point now = Clock::now();
    // The redraw interval counts only while a bar is visible, so after clear the next update can
    // draw at once.
    if (now - started < kFirstDrawAfter || (shown && now - drawn < kRedrawEvery))
        return;
    drawn = now;
    shown = true;
    const double done = progress.secondsDone();
    // The expected total can be lowered while rendering, so done may exceed it; the clamp keeps
    // both string lengths below from going negative. With 45 of 60 seconds done, 0.75 * 30 = 22.5
    // gives 22 hashes and 8 dots.
    const double fraction = std::clamp(done / total, 0.0, 1.0);
    const int filled = static_cast<int>(fraction * kWidth);
    const std::string bar = std::string(filled, '#') + std::string(kWidth - filled, '.');
    std::fprintf(stderr, "\r[%s] %3d%%  %.1f s of %.1f s", bar.c_str(), static_cast<int>(fraction * 100.0),
                 std::min(done, total), total);
    if (files > 1)
        std::fprintf(stderr, ", %d of %d files", progress.filesFinished(), files);
    std::fflush(stderr);
}

} // namespace morvanta
