// The display texts of parameter values, the same for every plug-in format:
// at most 8 characters and a terminator, with a decimal point whatever the
// locale, computed in the pinned floating-point mode whatever mode the
// caller is in.
#pragma once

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
