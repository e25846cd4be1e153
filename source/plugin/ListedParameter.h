// What a host lists of a parameter: its name, whether it only takes steps
// (the switch), and its default as a host's value from 0 to 1.
#pragma once

#include "PluginCore.h"
#include "dsp/NormalizedValue.h"

#include <cstdint>
#include <optional>

namespace morvanta {

struct ListedParameter {
    const char* name;
    bool stepped;
    double defaultValue;
};

// None for an id that is not a parameter's.
inline std::optional<ListedParameter> listedParameter(std::uint32_t id) noexcept
{
    if (!PluginCore::isParameter(id))
        return std::nullopt;
    const int i = static_cast<int>(id);
    return ListedParameter{kParameters[i].name, isToggle(i), PluginCore::defaultValue(i)};
}

} // namespace morvanta
