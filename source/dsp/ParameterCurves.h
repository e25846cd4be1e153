// Raw parameter value to working quantity: 2^((v - c) * k), with v and c as
// floats, the exponent and the power in double precision, the result rounded
// to a float. The audio path and the display texts both call these.
#pragma once

#include "StrictFloatingPoint.h"

#include <cmath>

inline float exponentialCurve(float raw, float centre, double scale)
{
    const double exponent = (static_cast<double>(raw) - static_cast<double>(centre)) * scale;
    return static_cast<float>(std::pow(2.0, exponent));
}

inline float driveFactor(float raw) { return exponentialCurve(raw, 0.2f, 13.0); }
inline float lfoRate(float raw) { return exponentialCurve(raw, 0.75f, 6.0); }
inline float lfoDepth(float raw) { return exponentialCurve(raw, 0.9f, 10.0); }
inline float lfoOffset(float raw) { return exponentialCurve(raw, 0.9f, 10.0); }
inline float outputGain(float raw) { return exponentialCurve(raw, 0.75f, 6.0); }
