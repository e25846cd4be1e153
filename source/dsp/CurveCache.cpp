#include "CurveCache.h"

namespace {

constexpr float kPhaseScale = 201.056f;
constexpr float kMaxCoefficient = 0.9f;

} // namespace

float sectionCoefficient(float rate)
{
    const float c = static_cast<float>(480.0 / static_cast<double>(rate));
    return static_cast<double>(c) > 0.9 ? kMaxCoefficient : c;
}

CurveCache::CurveCache()
{
    for (int i = 0; i < kCurves; ++i) {
        rawBits[i] = std::bit_cast<std::uint32_t>(0.0f);
        mapped[i] = ::mapped(i, 0.0f);
    }
    rateBits = std::bit_cast<std::uint32_t>(1.0f);
    coefficient = sectionCoefficient(1.0f);
    phaseScale = static_cast<double>(kPhaseScale);
}

CoreSettings CurveCache::settings(const ProgramRecord& record, float rate) noexcept
{
    for (int i = 0; i < kCurves; ++i) {
        const float raw = record.value(i);
        if (std::bit_cast<std::uint32_t>(raw) != rawBits[i]) {
            rawBits[i] = std::bit_cast<std::uint32_t>(raw);
            mapped[i] = ::mapped(i, raw);
        }
    }
    if (std::bit_cast<std::uint32_t>(rate) != rateBits) {
        rateBits = std::bit_cast<std::uint32_t>(rate);
        coefficient = sectionCoefficient(rate);
        phaseScale = static_cast<double>(kPhaseScale) / static_cast<double>(rate);
    }
    const float increment = static_cast<float>(static_cast<double>(mapped[kLfoRate]) * phaseScale);
    return {coefficient, mapped[kDrive], mapped[kLfoDepth], mapped[kLfoOffset], mapped[kGain], increment};
}
