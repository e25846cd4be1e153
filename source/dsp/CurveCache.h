// The working quantities a processing call needs, kept with the raw values
// and the rate they were computed from: a call whose raw values and rate have
// the bits of the call before takes the stored results instead of running
// the curves again. A call in which only Drive has changed, as under a
// host's automation, maps Drive alone: from the memo of recent values (a
// host that loops its automation sends the same values again and again), or
// by driveFactorTabled. The results are the same floats either way. Nothing
// is computed before the first call, so every result is computed inside a
// processing call, in the floating-point mode that call pins.
#pragma once

#include "CurveMemo.h"
#include "ProgramRecord.h"

#include <bit>
#include <cstdint>

namespace morvanta {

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

    // Reads each of the five raw values of record once.
    const CoreSettings& settings(const ProgramRecord& record, float rate) noexcept
    {
        const Key key{{bits(record.value(0)), bits(record.value(1)), bits(record.value(2)), bits(record.value(3)),
                       bits(record.value(4)), bits(rate)}};
        const std::uint32_t others = (key.bits[1] ^ current.bits[1]) | (key.bits[2] ^ current.bits[2]) |
                                     (key.bits[3] ^ current.bits[3]) | (key.bits[4] ^ current.bits[4]) |
                                     (key.bits[5] ^ current.bits[5]);
        if (others != 0 || !filled) {
            update(key);
        } else if (key.bits[0] != current.bits[0]) {
            // Only Drive moved, as under automation: nothing else to redo.
            takeDrive(key.bits[0]);
            current.bits[0] = key.bits[0];
        }
        return result;
    }

private:
    static constexpr int kCurves = 5; // every parameter but the oversampling switch

    struct Key {
        std::uint32_t bits[kCurves + 1]; // the raw values, then the rate
    };

    static std::uint32_t bits(float x) { return std::bit_cast<std::uint32_t>(x); }
    [[gnu::noinline]] void update(const Key& key) noexcept;

    void takeDrive(std::uint32_t raw) noexcept
    {
        if (const float* drive = driveMemo.find(raw))
            result.drive = *drive;
        else
            takeNewDrive(raw);
    }

    // driveFactorTabled for a raw value the memo lacks, stored there and in
    // result. Returns nothing: a float returned on 32-bit x86 passes
    // through the x87 unit, whose flags a denormal would set.
    [[gnu::noinline]] void takeNewDrive(std::uint32_t raw) noexcept;

    bool filled = false; // whether result holds current's quantities
    Key current{};
    CoreSettings result{};
    float lfoRateHz = 0.0f;
    double phaseScale = 0.0; // radians of phase per hertz of LFO rate and update
    CurveMemo driveMemo;
};

} // namespace morvanta
