// Parameter values as the plug-in formats with a value range of 0 to 1 carry
// them (VST3's normalized values, CLAP's values). For the five continuous
// parameters the value is the raw value itself, the double rounded to a
// float once; the oversampling switch is a toggle whose off and on are the
// raw values 0.25 and 1.0. A value outside the range counts as the nearer
// end, a NaN as the parameter's default. The conversions round doubles to
// floats, so callers run them in the pinned floating-point mode.
#pragma once

#include "Parameters.h"

#include <cmath>

namespace morvanta {

inline constexpr float kToggleOff = 0.25f;
inline constexpr float kToggleOn = 1.0f;

inline bool isToggle(int index) { return kParameters[index].display == Display::onOff; }

inline float rawFromNormalized(int index, double value)
{
    if (std::isnan(value))
        return kParameters[index].defaultValue;
    if (isToggle(index))
        return value >= 0.5 ? kToggleOn : kToggleOff;
    return static_cast<float>(inUnitRange(value));
}

// A raw value outside [0, 1] as the nearer end (a NaN stays NaN).
inline float rawInRange(float raw) { return static_cast<float>(inUnitRange(raw)); }

// The value a raw value shows as: the toggle's 0 or 1 by the switch's own
// decision, a raw value outside [0, 1] as the nearer end (a raw value can be
// out of range when a VST 2.x preset holds it), a NaN as the default.
inline double normalizedFromRaw(int index, float raw)
{
    if (isToggle(index))
        return oversamplingOn(raw) ? 1.0 : 0.0;
    if (std::isnan(raw))
        return kParameters[index].defaultValue;
    return static_cast<double>(rawInRange(raw));
}

} // namespace morvanta
