// The song position a host reports to its effects: a transport that starts
// playing at sample 0 at one tempo and time signature, and the VstTimeInfo
// record for any sample position on it.
#pragma once

#include "vst2/AEffect.h"

#include <cstdint>

namespace morvanta {

namespace vst2 {

struct TimeSignature {
    int numerator = 4;
    int denominator = 4;
};

class Transport {
public:
    Transport() = default;
    Transport(double tempo, TimeSignature signature) : bpm(tempo), signature(signature) {}

    double tempo() const { return bpm; }
    TimeSignature timeSignature() const { return signature; }

    // Before the first block: stopped at sample 0.
    VstTimeInfo stopped(double sampleRate) const;
    // Playing at position samples; the first block also says the transport
    // has just changed.
    VstTimeInfo playing(std::int64_t position, double sampleRate) const;

private:
    double bpm = 120.0;
    TimeSignature signature;
};

} // namespace vst2

} // namespace morvanta
