// Raw parameter value to working quantity: 2^((v - c) * k), with v and c as
// floats, the exponent and the power in double precision, the result rounded
// to a float. The audio path and the display texts both call these.
#pragma once

#include "StrictFloatingPoint.h"
#include "TabledExp2.h"

#include <cmath>

namespace morvanta {

inline double exponentialCurveExponent(float raw, float centre, double scale)
{
    return (static_cast<double>(raw) - static_cast<double>(centre)) * scale;
}

inline float exponentialCurve(float raw, float centre, double scale)
{
    return static_cast<float>(std::pow(2.0, exponentialCurveExponent(raw, centre, scale)));
}

inline constexpr float kDriveCentre = 0.2f;
inline constexpr double kDriveScale = 13.0;

inline float driveFactor(float raw) { return exponentialCurve(raw, kDriveCentre, kDriveScale); }

// The float of driveFactor, computed mostly without the C library's pow
// (TabledExp2.h); the audio path's curve for a new Drive value. Its results
// equal driveFactor's on every platform the project builds for, checked
// over all raw values in [0, 1] (docs/curve-check.md), in the pinned
// floating-point mode: round to nearest.
inline float driveFactorTabled(float raw)
{
    return tabledExp2(exponentialCurveExponent(raw, kDriveCentre, kDriveScale));
}

inline float lfoRate(float raw) { return exponentialCurve(raw, 0.75f, 6.0); }
inline float lfoDepth(float raw) { return exponentialCurve(raw, 0.9f, 10.0); }
inline float lfoOffset(float raw) { return exponentialCurve(raw, 0.9f, 10.0); }
inline float outputGain(float raw) { return exponentialCurve(raw, 0.75f, 6.0); }

// The lowest sample rate the engine runs at, in Hz. No curve depends on the
// rate, and where the rate is small only the LFO does: the section
// coefficient is limited to 0.9, and the LFO's phase step is lfoRate(raw) *
// 201.056 / rate radians, for a raw value in [0, 1] at most 2^1.5 * 201.056 /
// rate = 568.7 / rate. That step, and the phase after 2^31 steps of it, stay
// finite for every rate above 568.7 * 2^31 / FLT_MAX, about 3.6e-27 Hz;
// below about 1.7e-36 Hz (4e-38 Hz at the default LFO rate) the step itself
// overflows and the cosine of the infinite phase is NaN from the first
// frames. So what bounds the rate is audio itself: no signal has a rate under
// 1 Hz. CurveCache.cpp asserts the arithmetic.
inline constexpr float kMinimumSampleRate = 1.0f;

// The inverses, for a host that sets the working quantity itself: the raw
// value centre + log2(quantity) / scale, in double precision and unrounded.
// Each takes the base-2 logarithm of the working quantity, so a caller that
// holds it in decibels needs no power first.
// log2(10), the double nearest to it.
inline constexpr double kLog2Of10 = 3.32192809488736234787;

// The base-2 logarithm of the factor a decibel value stands for.
inline double log2OfDecibels(double dB) { return dB / 20.0 * kLog2Of10; }

inline double exponentialCurveInverse(double log2Quantity, float centre, double scale)
{
    return static_cast<double>(centre) + log2Quantity / scale;
}

inline double driveFactorInverse(double log2Factor) { return exponentialCurveInverse(log2Factor, 0.2f, 13.0); }
inline double lfoRateInverse(double log2Rate) { return exponentialCurveInverse(log2Rate, 0.75f, 6.0); }
inline double lfoDepthInverse(double log2Depth) { return exponentialCurveInverse(log2Depth, 0.9f, 10.0); }
inline double lfoOffsetInverse(double log2Offset) { return exponentialCurveInverse(log2Offset, 0.9f, 10.0); }
inline double outputGainInverse(double log2Gain) { return exponentialCurveInverse(log2Gain, 0.75f, 6.0); }

} // namespace morvanta
