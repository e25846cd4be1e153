// One --set NAME=VALUE: a parameter, named as the plug-in reports it (case
// does not matter) or by its index, and the raw value to give it, 0 to 1.
#pragma once

#include <string>

class EffectInstance;

struct ParameterSetting {
    std::string parameter; // the NAME as given
    float value = 0.0f;

    // Throws UsageError for a missing '=', an empty NAME, or a VALUE that is
    // not a number from 0 to 1.
    static ParameterSetting parse(const std::string& text);

    // The parameter's index. Throws RenderError when the plug-in has no such
    // parameter or more than one of that name.
    int resolve(const EffectInstance& effect) const;
};
