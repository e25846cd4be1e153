/*
 * Finds parameters by either of their two names and checks the raw values given for them. Both
 * functions report bad input as std::invalid_argument, with a message meant for the user.
 */
#include "ParameterNames.h"

#include "dsp/FloatingPointMode.h"

#include <cctype>
#include <cstdio>
#include <cmath>
#include <stdexcept>

namespace morvanta {

namespace {

bool equalIgnoringCase(const std::string& a, const char* b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    // Both must end together; otherwise a mere beginning such as "lfo" would match.
    return i == a.size() && b[i] == '\0';
}

// Nine digits keep a value just out of range recognisable: 1.0000001 would print as 1 with plain
// %g.
std::string shown(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

} // namespace

int parameterIndex(const std::string& name)
{
    for (int index = 0; index < kNumParameters; ++index)
        if (equalIgnoringCase(name, kKeywordNames[index]) || equalIgnoringCase(name, kParameters[index].name))
            return index;
    std::string known;
    for (const char* keyword : kKeywordNames)
        known += (known.empty() ? "" : ", ") + std::string(keyword);
    throw std::invalid_argument("no parameter named '" + name + "'; the parameters are " + known);
}

float checkedRawValue(int index, double value)
{
    const std::string name = kKeywordNames[index];
    if (!std::isfinite(value))
        throw std::invalid_argument(name + ": " + shown(value) + " is not a number from 0 to 1");
    if (value < 0.0 || value > 1.0)
        throw std::invalid_argument(name + ": " + shown(value) + "; the value must be from 0 to 1");
    // Rounding cannot leave the range checked above, since 0 and 1 are themselves floats.
    const ScopedFloatingPointMode mode;
    return static_cast<float>(value);
}

} // namespace morvanta
