// The base class's display texts for parameter values: the formats every
// plug-in format of the effect shares.
#include "AudioEffect.h"

#include "dsp/DisplayText.h"

void AudioEffect::dB2string(float value, char* text) { decibelText(value, text); }

void AudioEffect::float2string(float value, char* text) { numberText(value, text); }
