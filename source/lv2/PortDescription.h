// What the bundle's description says of each control port, computed from the
// parameter table and its curves and checked against PortMapping: the
// symbol, the unit, the value a port shows for a raw value, the range, and
// the port value that stands for a raw value.
#pragma once

#include <optional>
#include <string>

namespace morvanta {

// The parameter's name in lower case, words joined by underscores:
// "LFORate" becomes "lfo_rate".
std::string portSymbol(int index);

// The LV2 unit for the parameter's label ("dB", "Hz", "-" as a coefficient);
// empty for none.
std::string portUnit(int index);

// Whether a host should draw the port on a logarithmic scale: the factor
// ports, whose curves are exponential.
bool isLogarithmic(int index);

// The working quantity at raw as the port shows it, rounded to a float: in
// dB for a decibel port (20 log10 of the curve's float result, in double),
// the curve's result for a factor port, 0 or 1 for the toggle.
float portValueAt(int index, float raw);

// The ends: the port values at raw 0 and 1, or where one of them does not
// map back to its raw value, the nearest float beyond it that does; the
// toggle's are 0 and 1.
struct PortRange {
    float minimum;
    float maximum;
};
PortRange portRange(int index);

// A port value that stands for raw, the nearest to portValueAt(index, raw)
// of those within a few steps of a float: one that maps back to raw itself
// if there is one, otherwise one that maps to a raw value with the same
// working quantity (where a 32-bit port value is coarser than the raw value,
// not every raw value is the image of one). Empty if there is neither.
std::optional<float> portValueFor(int index, float raw);

// Whether the port value maps back to raw exactly.
bool mapsExactly(int index, float portValue, float raw);

} // namespace morvanta
