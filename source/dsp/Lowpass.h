// Lowpass filters of identical one-pole sections in series. Every section
// computes s + (x - s) * c in double precision and stores the new state as a
// float before the next section reads it; the last state is the output.
#pragma once

#include "StrictFloatingPoint.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace morvanta {

template <std::size_t Sections>
struct Lowpass {
    explicit constexpr Lowpass(float c) : coefficient(c) {}

    float tick(float x)
    {
        for (float& s : states) {
            s = static_cast<float>(static_cast<double>(s) +
                                   (static_cast<double>(x) - static_cast<double>(s)) *
                                       static_cast<double>(coefficient));
            x = s;
        }
        return x;
    }

    float output() const { return states.back(); }
    void reset() { states.fill(0.0f); }

    bool finite() const
    {
        for (float s : states)
            if (!std::isfinite(s))
                return false;
        return true;
    }

    float coefficient;
    std::array<float, Sections> states{};
};

using OnePole = Lowpass<1>;
using TwoPole = Lowpass<2>;
using ThreePole = Lowpass<3>;

} // namespace morvanta
