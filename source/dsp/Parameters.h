// The effect's six parameters: one table that the audio path, the display
// texts and the host layer all read.
#pragma once

#include "ParameterCurves.h"

#include <array>
#include <cmath>
#include <limits>

namespace morvanta {

enum ParameterIndex : int {
    kDrive = 0,
    kLfoRate,
    kLfoDepth,
    kLfoOffset,
    kGain,
    kOversample,
    kNumParameters
};

// How a display text shows the parameter's working quantity.
enum class Display { decibels, number, onOff };

struct ParameterInfo {
    const char* name;
    const char* label;
    float defaultValue;
    float (*curve)(float raw); // raw value to working quantity; none for the switch
    // The raw value, unrounded, of the base-2 logarithm of a working
    // quantity: the curve's inverse; none for the switch.
    double (*inverse)(double log2Quantity);
    Display display;
};

inline constexpr std::array<ParameterInfo, kNumParameters> kParameters{{
    {"Drive", "dB", 0.3f, driveFactor, driveFactorInverse, Display::decibels},
    {"LFORate", "Hz", 0.1f, lfoRate, lfoRateInverse, Display::number},
    {"LFODepth", "-", 0.1f, lfoDepth, lfoDepthInverse, Display::number},
    {"LFOOffset", "-", 0.1f, lfoOffset, lfoOffsetInverse, Display::number},
    {"Gain", "dB", 0.7f, outputGain, outputGainInverse, Display::decibels},
    {"Oversample", "", 0.25f, nullptr, nullptr, Display::onOff},
}};

// The working quantity of parameter index at a raw value.
inline float mapped(int index, float raw) { return kParameters[index].curve(raw); }

// A value outside [0, 1] as the nearer end; a NaN stays NaN. The one clamp
// of raw values: of host values, port values and texts (in double, before
// the rounding) and, as rawInRange, of loaded states.
inline double inUnitRange(double value) { return value < 0.0 ? 0.0 : value > 1.0 ? 1.0 : value; }

// The raw value, unclamped and unrounded, whose working quantity is
// quantity (in decibels for a decibel parameter): the exact inverse of the
// curve, in double precision; minus infinity for a factor of 0 or less.
// Not for the switch.
inline double unroundedRawOf(int index, double quantity)
{
    const ParameterInfo& parameter = kParameters[index];
    if (parameter.display == Display::decibels)
        return parameter.inverse(log2OfDecibels(quantity));
    if (!(quantity > 0.0))
        return -std::numeric_limits<double>::infinity();
    return parameter.inverse(std::log2(quantity));
}

// The same clamped to [0, 1] and rounded to a float once.
inline float rawOfQuantity(int index, double quantity)
{
    return static_cast<float>(inUnitRange(unroundedRawOf(index, quantity)));
}

// Off exactly when the raw value is below one half; a NaN counts as on.
inline bool oversamplingOn(float raw) { return !(raw < 0.5f); }

} // namespace morvanta
