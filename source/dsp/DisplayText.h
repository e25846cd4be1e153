// The display texts of parameter values, the same for every plug-in format:
// at most 8 characters and a terminator, with a decimal point whatever the
// locale, computed in the pinned floating-point mode whatever mode the
// caller is in.
#pragma once

#include <optional>

namespace morvanta {

constexpr int kDisplayTextSize = 9; // 8 characters and the terminator

// Decibels of value: the digits of the exact value, cut, never rounded;
// "  -oo   " for a value of 0 or less.
void decibelText(float value, char* text);

// value in fixed point with six decimals, rounded; cut to 8 characters, or
// in exponent form when the integer part alone does not fit.
void numberText(float value, char* text);

// The text parameter index shows at raw value raw: its working quantity in
// decibels or as a number, or "OFF" / "8X" for the oversampling switch.
// index must be a parameter's.
void displayText(int index, float raw, char* text);

// The raw value in [0, 1] whose working quantity a text gives, the reverse
// of displayText: a number (in decibels for Drive and Gain), optionally
// followed by the parameter's unit label, blanks around it allowed; "-oo"
// for the smallest decibel value; for the switch "OFF" or "8X" (also "off",
// "on"), which give the raw values 0.25 and 1.0. A quantity beyond the range
// gives the nearer end. Where one of the floats next to the nearest raw
// value shows exactly the text given, that one is taken, so a display text
// read back shows the same text again. Nothing when the text is none of
// these.
std::optional<float> rawFromText(int index, const char* text);

} // namespace morvanta
