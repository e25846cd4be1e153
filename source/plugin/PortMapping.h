// From the value of a control port, in the units a user reads, to the raw
// value from 0 to 1 that the signal path runs on: the exact inverse of the
// parameter's curve, computed in double precision and rounded to a float
// once.
//
//   decibels: raw = centre + (dB / 20 * log2(10)) / scale
//   factor:   raw = centre + log2(value) / scale
//
// with the curve's centre (a float) and scale, evaluated in that order,
// clamped to [0, 1] (a value outside the port's range gives the raw value of
// the nearer end; a factor of 0 or less gives 0), then rounded. A toggle is
// on (raw 1) at or above one half and off below it, with the raw value of
// the switch's default, 0.25, as every format's off. A NaN gives the
// parameter's default raw value, for the toggle off.
#pragma once

#include "dsp/Parameters.h"

namespace morvanta {

// decibels: the working quantity in dB; factor: the working quantity itself
// (a rate in Hz or a plain factor); toggle: 0 or 1.
enum class PortKind { decibels, factor, toggle };

constexpr PortKind portKind(int index)
{
    switch (kParameters[index].display) {
    case Display::decibels:
        return PortKind::decibels;
    case Display::number:
        return PortKind::factor;
    case Display::onOff:
        break;
    }
    return PortKind::toggle;
}

// The raw value, unclamped and unrounded, for a port of kind decibels or
// factor; minus infinity for a factor of 0 or less.
double unroundedRaw(int index, float value) noexcept;

float rawFromPortValue(int index, float value) noexcept;

} // namespace morvanta
