#include "ProgressBar.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr auto kFirstDrawAfter = std::chrono::milliseconds(300);
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);
constexpr int kWidth = 30;

} // namespace

ProgressBar::ProgressBar(bool enabled, std::int64_t total, int sampleRate)
    : enabled(enabled && total > 0), total(total), sampleRate(sampleRate)
{
}

ProgressBar::~ProgressBar()
{
    if (shown)
        std::fputs("\r\033[K", stderr);
}

void ProgressBar::update(std::int64_t done)
{
    if (!enabled)
        return;
    const Clock::time_point now = Clock::now();
    if (now - started < kFirstDrawAfter || (shown && now - drawn < kRedrawEvery))
        return;
    drawn = now;
    shown = true;
    const double fraction = std::clamp(static_cast<double>(done) / static_cast<double>(total), 0.0, 1.0);
    const int filled = static_cast<int>(fraction * kWidth);
    const std::string bar = std::string(filled, '#') + std::string(kWidth - filled, '.');
    std::fprintf(stderr, "\r[%s] %3d%%  %.1f s of %.1f s", bar.c_str(), static_cast<int>(fraction * 100.0),
                 static_cast<double>(done) / sampleRate, static_cast<double>(total) / sampleRate);
    std::fflush(stderr);
}
