/*
 * Turns a control port's value into a raw value: its base-2 logarithm, taken from decibels or from
 * the factor itself, goes through the inverse of the parameter's curve, and the result is limited
 * to 0 to 1.
 */
#include "PortMapping.h"

#include "Ports.h"
#include "dsp/NormalizedValue.h"

#include <cmath>
#include <limits>

double unroundedRaw(int index, float value) noexcept
{
    const double v = value;
    if (portKind(index) == PortKind::decibels)
        return kParameters[index].inverse(log2OfDecibels(v));
    // Zero and negative factors have no logarithm; minus infinity becomes raw 0 in
    // rawFromPortValue.
    if (!(v > 0.0))
        return -std::numeric_limits<double>::infinity();
    return kParameters[index].inverse(std::log2(v));
}

float rawFromPortValue(int index, float value) noexcept
{
    if (portKind(index) == PortKind::toggle)
        return value >= 0.5f ? kToggleOn : kToggleOff;
    // NaN would pass the limits below, since both comparisons are false for it. The toggle has
    // already read it as off.
    if (std::isnan(value))
        return kParameters[index].defaultValue;
    const double raw = unroundedRaw(index, value);
    return static_cast<float>(raw < 0.0 ? 0.0 : raw > 1.0 ? 1.0 : raw);
}
