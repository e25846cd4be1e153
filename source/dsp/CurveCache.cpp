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

// A curve through the C library, whose x87 status flags (on Windows) are
// given back to the caller.
float guarded(float (*curve)(float), float raw) noexcept
{
    const X87StatusGuard status;
    return curve(raw);
}

} // namespace

// The library, and its x87 flags, only where the table leaves the rounding
// to it.
float CurveCache::newDriveFactor(float raw) noexcept
{
    double y;
    if (tabledExp2Decides(exponentialCurveExponent(raw, kDriveCentre, kDriveScale), y))
        return static_cast<float>(y);
    return guarded(driveFactor, raw);
}

float sectionCoefficient(float rate)
{
    const float c = static_cast<float>(480.0 / static_cast<double>(rate));
    return static_cast<double>(c) > 0.9 ? kMaxCoefficient : c;
}

void CurveCache::update(const Key& key) noexcept
{
    float* const mapped[kCurves] = {&result.drive, nullptr, &result.depth, &result.offset, &result.gain};
    for (int i = 0; i < kCurves; ++i) {
        if (filled && key.bits[i] == current.bits[i])
            continue;
        const float value = i == kDrive ? driveMemo.quantity(key.bits[i], newDriveFactor)
                                        : guarded(kParameters[i].curve, std::bit_cast<float>(key.bits[i]));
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
    result.increment = static_cast<float>(static_cast<double>(lfoRateHz) * phaseScale);
    current = key;
    filled = true;
}

} // namespace morvanta
