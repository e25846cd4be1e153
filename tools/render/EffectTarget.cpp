/*
 * Splits an optional effect number off an option's value, and later compares it with the length of
 * the chain. The split does not know that length, so a number too large passes it and is refused
 * by check.
 */
#include "EffectTarget.h"

#include "RenderError.h"

#include <algorithm>
#include <cctype>

namespace morvanta {

EffectTarget EffectTarget::split(const std::string& option, const std::string& text)
{
    EffectTarget target;
    target.whole = text;
    target.rest = text;
    const std::size_t colon = text.find(':');
    // A colon at the very start needs its own test, because all_of is true for an empty range.
    if (colon == std::string::npos || colon == 0 ||
        !std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(colon),
                     [](unsigned char c) { return std::isdigit(c) != 0; }))
        return target;
    const std::string number = text.substr(0, colon);
    const std::size_t digits = number.find_first_not_of('0');
    if (digits == std::string::npos)
        throw UsageError(option + " " + text + ": effects are counted from 1");
    // More digits than any chain has effects: past the end, like any other
    // number too large.
    target.effect = number.size() - digits > 6 ? 999999 : std::stoul(number) - 1;
    target.rest = text.substr(colon + 1);
    return target;
}

void EffectTarget::check(const std::string& option, std::size_t chainSize) const
{
    if (effect >= chainSize)
        throw UsageError(option + " " + whole + ": there is no effect " + std::to_string(effect + 1) +
                         "; the chain has " + std::to_string(chainSize) +
                         (chainSize == 1 ? " effect" : " effects"));
}

} // namespace morvanta
