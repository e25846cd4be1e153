/*
 * Computes the results that CurveCache::settings hands out when its stored ones no longer fit. A
 * new Drive value goes through the table first and through the full curve only if the table cannot
 * decide it; the other values are mapped in update, each only when its bits changed.
 */
#include "CurveCache.h"

#include "FloatingPointMode.h"
#include "ParameterCurves.h"
#include "TabledExp2.h"

#include <limits>

namespace morvanta {

namespace {

constexpr float kPhaseScale = 201.056f;
constexpr float kMaxCoefficient = 0.9f;

// At the lowest rate the largest phase step (lfoRate(1) = 2^1.5 < 3) keeps
// the phase finite for 2^31 frames.
static_assert(3.0 * kPhaseScale / kMinimumSampleRate * 2147483648.0 < std::numeric_limits<float>::max());

} // namespace

float sectionCoefficient(float rate)
{
    // At 48000 the coefficient is 0.01; below a rate of about 533 the limit takes over.
    const float c = static_cast<float>(480.0 / static_cast<double>(rate));
    return static_cast<double>(c) > 0.9 ? kMaxCoefficient : c;
}

void CurveCache::takeNewDrive(std::uint32_t raw) noexcept
{
    const float value = std::bit_cast<float>(raw);
    double y;
    float drive;
    if (tabledExp2Decides(exponentialCurveExponent(value, kDriveCentre, kDriveScale), y)) {
        drive = static_cast<float>(y);
    } else {
        const X87StatusGuard status;
        drive = driveFactor(value);
    }
    driveMemo.insert(raw, drive);
    result.drive = drive;
}

void CurveCache::update(const Key& key) noexcept
{
    const X87StatusGuard status;
    // The two null slots are Drive and the LFO rate, which the loop handles before it would write
    // through them.
    float* const mapped[kCurves] = {nullptr, nullptr, &result.depth, &result.offset, &result.gain};
    for (int i = 0; i < kCurves; ++i) {
        // Without filled, a first raw value of 0.0 would match the zeroed current and never be
        // mapped.
        if (filled && key.bits[i] == current.bits[i])
            continue;
        if (i == kDrive) {
            takeDrive(key.bits[i]);
            continue;
        }
        const float value = morvanta::mapped(i, std::bit_cast<float>(key.bits[i]));
        if (i == kLfoRate)
            lfoRateHz = value;
        else
            *mapped[i] = value;
    }
    const float rate = std::bit_cast<float>(key.bits[kCurves]);
    if (!filled || key.bits[kCurves] != current.bits[kCurves]) {
        result.coefficient = sectionCoefficient(rate);
        phaseScale = static_cast<double>(kPhaseScale) / static_cast<double>(rate);
    }
    // Depends on both the LFO rate and the sample rate, so it is formed on each update: 1 Hz at
    // 48000 gives about 0.00419.
    result.increment = static_cast<float>(static_cast<double>(lfoRateHz) * phaseScale);
    current = key;
    filled = true;
}

} // namespace morvanta
