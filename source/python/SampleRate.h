// The sample rate an Effect is made for, checked once where Python hands it
// over.
#pragma once

#include "dsp/FloatingPointMode.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

// The rate as the engine keeps it, a float. Throws std::invalid_argument for
// a rate that is not positive and finite, before or after rounding to float.
inline float checkedSampleRate(double rate)
{
    float rounded = 0.0f;
    {
        const ScopedFloatingPointMode mode;
        rounded = static_cast<float>(rate);
    }
    if (!(rate > 0.0) || !std::isfinite(rate) || !(rounded > 0.0f) || !std::isfinite(rounded))
    {
        char shown[32];
        std::snprintf(shown, sizeof shown, "%.9g", rate);
        throw std::invalid_argument(std::string("sample rate ") + shown +
                                    ": the rate must be a positive, finite number of Hz");
    }
    return rounded;
}
