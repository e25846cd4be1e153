#include "CurveCache.h"

#include "FloatingPointMode.h"

namespace {

constexpr float kPhaseScale = 201.056f;
constexpr float kMaxCoefficient = 0.9f;
constexpr float kDefaultRate = 44100.0f;

} // namespace

float sectionCoefficient(float rate)
{
    const float c = static_cast<float>(480.0 / static_cast<double>(rate));
    return static_cast<double>(c) > 0.9 ? kMaxCoefficient : c;
}

CurveCache::CurveCache()
{
    // What is worked out here is kept for the calls to come, so it is worked
    // out in their mode, not in whatever mode the host makes the effect in.
    const ScopedFloatingPointMode mode;
    Key defaults;
    const ProgramRecord record;
    for (int i = 0; i < kCurves; ++i)
        defaults.bits[i] = std::bit_cast<std::uint32_t>(record.value(i));
    defaults.bits[kCurves] = std::bit_cast<std::uint32_t>(kDefaultRate);
    // Every part counts as changed the first time.
    for (int i = 0; i <= kCurves; ++i)
        current.bits[i] = ~defaults.bits[i];
    update(defaults);
}

void CurveCache::update(const Key& key) noexcept
{
    const X87StatusGuard status;
    float* const mapped[kCurves] = {&result.drive, nullptr, &result.depth, &result.offset, &result.gain};
    for (int i = 0; i < kCurves; ++i) {
        if (key.bits[i] == current.bits[i])
            continue;
        const float value = ::mapped(i, std::bit_cast<float>(key.bits[i]));
        if (i == kLfoRate)
            lfoRateHz = value;
        else
            *mapped[i] = value;
    }
    const float rate = std::bit_cast<float>(key.bits[kCurves]);
    if (key.bits[kCurves] != current.bits[kCurves]) {
        result.coefficient = sectionCoefficient(rate);
        phaseScale = static_cast<double>(kPhaseScale) / static_cast<double>(rate);
    }
    result.increment = static_cast<float>(static_cast<double>(lfoRateHz) * phaseScale);
    current = key;
}
