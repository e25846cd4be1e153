/*
 * Formats a finished render's figures as one line, leaving out latency unless positive and speed
 * unless time elapsed.
 */
#include "Summary.h"

#include "Render.h"

#include <cstdio>

namespace morvanta {

std::string summaryLine(const std::string& output, const RenderResult& result, int sampleRate, bool compensated,
                        double elapsed)
{
    const double seconds = static_cast<double>(result.frames) / sampleRate;
    // The tail counts towards the speed but not towards the stated duration.
    const double rendered = static_cast<double>(result.frames + result.tailFrames) / sampleRate;
    char latency[96] = "";
    if (result.latency > 0)
        std::snprintf(latency, sizeof latency, "; latency %lld frames%s", static_cast<long long>(result.latency),
                      compensated ? ", compensated" : ", kept");
    char speed[32] = "";
    // Avoids dividing by zero; 600 s in 4 s gives "150x", 30 s in 4 s "7.5x".
    if (elapsed > 0.0)
        std::snprintf(speed, sizeof speed, rendered / elapsed >= 100.0 ? "; %.0fx real time" : "; %.1fx real time",
                      rendered / elapsed);
    char line[512];
    // The temporary strings behind c_str() live until this statement ends.
    std::snprintf(line, sizeof line, "%.2f s at %d Hz; input peak %s, RMS %s; output peak %s, RMS %s; tail %.2f s%s%s",
                  seconds, sampleRate, SignalStats::decibels(result.input.peak()).c_str(),
                  SignalStats::decibels(result.input.rms()).c_str(), SignalStats::decibels(result.output.peak()).c_str(),
                  SignalStats::decibels(result.output.rms()).c_str(),
                  static_cast<double>(result.tailFrames) / sampleRate, latency, speed);
    // Joined outside the fixed buffer, so a long path is not cut.
    return output + ": " + line;
}

} // namespace morvanta
