// One --set [N:]NAME=VALUE: a parameter of effect N of the chain (the first
// when N: is left out), named as the plug-in reports it (case does not
// matter) or by its index, and the raw value to give it, 0 to 1.
#pragma once

#include "EffectTarget.h"

#include <string>

namespace morvanta {

class EffectInstance;

struct ParameterSetting {
    EffectTarget target;   // target.rest is the NAME=VALUE
    std::string parameter; // the NAME as given
    float value = 0.0f;

    // Throws UsageError for a missing '=', an empty NAME, or a VALUE that is
    // not a number from 0 to 1.
    static ParameterSetting parse(const std::string& text);

    // The parameter's index. Throws RenderError when the plug-in has no such
    // parameter or more than one of that name.
    int resolve(const EffectInstance& effect) const;
};

} // namespace morvanta
