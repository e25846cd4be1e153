/*
 * Converts one port value: a toggle is decided first, so its NaN fails the comparison and gives
 * off, and only other kinds reach the NaN check.
 */
#include "PortMapping.h"

#include "dsp/NormalizedValue.h"

#include <cmath>
#include <limits>

namespace morvanta {

double unroundedRaw(int index, float value) noexcept { return unroundedRawOf(index, value); }

float rawFromPortValue(int index, float value) noexcept
{
    if (portKind(index) == PortKind::toggle)
        return value >= 0.5f ? kToggleOn : kToggleOff;
    if (std::isnan(value))
        return kParameters[index].defaultValue;
    return rawOfQuantity(index, value);
}

} // namespace morvanta
