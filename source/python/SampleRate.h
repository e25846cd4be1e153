// The sample rate an Effect is made for, checked once where Python hands it
// over.
#pragma once

#include "dsp/FloatingPointMode.h"
#include "dsp/StereoEngine.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace morvanta {

// The rate as the engine keeps it, a float. Throws std::invalid_argument for
// a rate the engine does not take: below kMinimumSampleRate, not finite, or
// beyond the largest float.
inline float checkedSampleRate(double rate)
{
    float rounded = 0.0f;
    {
        const ScopedFloatingPointMode mode;
        rounded = static_cast<float>(rate);
    }
    if (!StereoEngine::takesSampleRate(rate) || !StereoEngine::takesSampleRate(rounded))
    {
        char shown[32];
        std::snprintf(shown, sizeof shown, "%.9g", rate);
        throw std::invalid_argument(std::string("sample rate ") + shown +
                                    ": the rate must be a finite number of Hz, at least " + std::to_string(static_cast<int>(kMinimumSampleRate)));
    }
    return rounded;
}

} // namespace morvanta
