// The optional "N:" in front of a --set, --preset or --save-preset value:
// which effect of the chain it is for, counted from 1; without it, the
// first.
#pragma once

#include <cstddef>
#include <string>

namespace morvanta {

struct EffectTarget {
    std::size_t effect = 0; // position in the chain, from 0
    std::string rest;       // the text after "N:"
    std::string whole;      // the option's whole value, for messages

    // Only digits before the colon make a number, so "Ch:Gain=1" and
    // "./2:take.fxp" name no effect. Throws UsageError for "0:".
    static EffectTarget split(const std::string& option, const std::string& text);

    // Throws UsageError when the chain has no such effect.
    void check(const std::string& option, std::size_t chainSize) const;
};

} // namespace morvanta
