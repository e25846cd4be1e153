/*
 * Keeps a running peak and sum of squares across calls to add(), so levels can be read at any
 * point without storing samples.
 */
#include "SignalStats.h"

#include <cmath>
#include <cstdio>

namespace morvanta {

void SignalStats::add(const float* samples, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        const double x = samples[i];
        largest = std::fmax(largest, std::fabs(x));
        sumOfSquares += x * x;
    }
    count += n;
}

double SignalStats::rms() const { return count == 0 ? 0.0 : std::sqrt(sumOfSquares / static_cast<double>(count)); }

std::string SignalStats::decibels(double amplitude)
{
    // Negated so that NaN lands here too, along with zero and negatives.
    if (!(amplitude > 0.0))
        return "-inf dBFS";
    char text[32];
    // A level just below full scale shows as 0.0, not -0.0.
    const double level = std::round(200.0 * std::log10(amplitude)) / 10.0;
    // 0.5 gives -60.2, rounded to -60, hence "-6.0 dBFS".
    std::snprintf(text, sizeof text, "%.1f dBFS", level == 0.0 ? 0.0 : level);
    return text;
}

} // namespace morvanta
