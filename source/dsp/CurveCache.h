// The working quantities a processing call needs, kept with the raw values
// and the rate they were computed from: a call whose raw values and rate have
// the bits of the call before takes the stored results instead of running
// the curves again. The results are the same floats either way.
#pragma once

#include "ProgramRecord.h"

#include <bit>
#include <cstdint>

struct CoreSettings {
    float coefficient; // of every section of the envelope, smoother and DC tracker
    float drive;
    float depth;
    float offset;
    float gain;
    float increment; // LFO phase step per update
};

// The section coefficient for a rate: 480 / rate, limited to 0.9.
float sectionCoefficient(float rate);

class CurveCache {
public:
    CurveCache();

    // Reads each of the five raw values of record once.
    CoreSettings settings(const ProgramRecord& record, float rate) noexcept;

private:
    static constexpr int kCurves = 5; // every parameter but the oversampling switch

    std::uint32_t rawBits[kCurves];
    float mapped[kCurves];
    std::uint32_t rateBits;
    float coefficient;
    double phaseScale; // radians of phase per hertz of LFO rate and update
};
