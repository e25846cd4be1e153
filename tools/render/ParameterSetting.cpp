/*
 * Handles a setting in two stages. Parsing looks at the text alone and reports mistakes in it as
 * UsageError; resolving needs an effect and turns the stored name or index into a parameter index,
 * with RenderError when that fails. A parameter written only in digits is taken as an index and is
 * never compared with names.
 */
#include "ParameterSetting.h"

#include "EffectInstance.h"
#include "RenderError.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <vector>

namespace morvanta {

namespace {

// For blank text the forward search stops at the end and the backward one at the beginning, so
// first < last fails and the result is empty.
std::string trimmed(const std::string& text)
{
    const auto space = [](unsigned char c) { return std::isspace(c) != 0; };
    const auto first = std::find_if_not(text.begin(), text.end(), space);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), space).base();
    return first < last ? std::string(first, last) : std::string();
}

bool equalIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// The test for empty text is needed because all_of is true for an empty range. "-1" and "1.5" are
// not indexes and are looked up as names.
bool isIndex(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::string lastIndex(int count) { return std::to_string(count - 1); }

} // namespace

ParameterSetting ParameterSetting::parse(const std::string& text)
{
    // Splits at the last '=', so a name may itself contain one: "A=B=0.5" sets the parameter "A=B"
    // to 0.5.
    const std::size_t equals = text.rfind('=');
    if (equals == std::string::npos)
        throw UsageError("--set " + text + ": expected NAME=VALUE");
    ParameterSetting setting;
    // Only what comes before the '=' can say which effect.
    setting.target = EffectTarget::split("--set", text.substr(0, equals));
    // split saw only the part before the '='; messages are to show the complete value.
    setting.target.whole = text;
    setting.parameter = trimmed(setting.target.rest);
    if (setting.parameter.empty())
        throw UsageError("--set " + text + ": no parameter name before '='");

    const std::string value = trimmed(text.substr(equals + 1));
    const char* end = value.data() + value.size();
    // from_chars ignores the locale, so the decimal sign is a point everywhere. It stops at the
    // first character it cannot use, hence the comparison with end that refuses "0.5x", and it
    // reads "nan" and "inf", hence isfinite.
    const auto [stop, error] = std::from_chars(value.data(), end, setting.value);
    if (value.empty() || error != std::errc() || stop != end || !std::isfinite(setting.value))
        throw UsageError("--set " + text + ": '" + value + "' is not a number");
    if (setting.value < 0.0f || setting.value > 1.0f)
        throw UsageError("--set " + text + ": the value must be from 0 to 1");
    return setting;
}

int ParameterSetting::resolve(const EffectInstance& effect) const
{
    const int count = effect.numParameters();
    if (isIndex(parameter)) {
        // Leading zeros are dropped so that they do not count towards the length: "007" becomes
        // "7", and "000", with no other digit, becomes "0".
        const std::size_t digits = parameter.find_first_not_of('0');
        const std::string number = digits == std::string::npos ? "0" : parameter.substr(digits);
        // Nine digits fit a 32-bit int, so with the length tested first stoi cannot throw. A count
        // of 0 refuses every index.
        if (number.size() > 9 || std::stoi(number) >= count)
            throw RenderError("--set: no parameter " + parameter + "; " +
                              (count > 0 ? "the plug-in's parameters are 0 to " + lastIndex(count)
                                         : "the plug-in has none"));
        return std::stoi(number);
    }

    // The whole list is searched even after a match, because a second parameter of the same name
    // makes the setting ambiguous. The names are kept for the message when none matches.
    std::vector<int> matches;
    std::vector<std::string> names;
    for (int index = 0; index < count; ++index) {
        const std::string name = trimmed(effect.parameterName(index));
        if (!name.empty())
            names.push_back(name);
        if (equalIgnoringCase(name, parameter))
            matches.push_back(index);
    }
    if (matches.size() == 1)
        return matches.front();
    if (matches.size() > 1)
        throw RenderError("--set: " + std::to_string(matches.size()) + " parameters are named " + parameter +
                          "; give the index instead");
    std::string known;
    for (const std::string& name : names) {
        if (!known.empty())
            known += ", ";
        known += name;
    }
    throw RenderError("--set: the plug-in has no parameter named " + parameter + "; " +
                      (!names.empty() ? "it has " + known
                       : count > 0    ? "it reports no names, so give an index, 0 to " + lastIndex(count)
                                      : "it has none"));
}

} // namespace morvanta
