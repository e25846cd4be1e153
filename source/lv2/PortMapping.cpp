#include "PortMapping.h"

#include "Ports.h"

#include <cmath>
#include <limits>

namespace {

// log2(10), the double nearest to it.
constexpr double kLog2Of10 = 3.32192809488736234787;

using Inverse = double (*)(double log2Quantity);

// The inverse of each parameter's curve, by parameter index.
constexpr Inverse kInverses[kNumParameters] = {driveFactorInverse, lfoRateInverse,     lfoDepthInverse,
                                               lfoOffsetInverse,   outputGainInverse, nullptr};

} // namespace

double unroundedRaw(int index, float value) noexcept
{
    const double v = value;
    if (portKind(index) == PortKind::decibels)
        return kInverses[index](v / 20.0 * kLog2Of10);
    if (!(v > 0.0))
        return -std::numeric_limits<double>::infinity();
    return kInverses[index](std::log2(v));
}

float rawFromPortValue(int index, float value) noexcept
{
    if (portKind(index) == PortKind::toggle)
        return value >= 0.5f ? 1.0f : 0.0f;
    if (std::isnan(value))
        return kParameters[index].defaultValue;
    const double raw = unroundedRaw(index, value);
    return static_cast<float>(raw < 0.0 ? 0.0 : raw > 1.0 ? 1.0 : raw);
}
