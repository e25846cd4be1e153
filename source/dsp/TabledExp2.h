// 2^e rounded to a float, without the C library for nearly every e: the
// integer part of e * 64 picks a table entry 2^(j/64) and a power of two,
// a polynomial gives 2^r for the remaining |r| <= 1/128, all in double
// precision. The approximation's relative error is below 4e-14, under 400
// units in the last place of the double; where it lies within 1024 units of
// the midpoint between two floats, the rounding to a float is left to
// std::pow(2.0, e), and elsewhere the library's double (within a few units
// of 2^e) rounds to the same float. So the result is the float of
// static_cast<float>(std::pow(2.0, e)) by construction;
// tools/curve-check confirms it for the Drive curve on every float raw value
// in [0, 1] on each platform.
//
// Needs round to nearest (the engine's pinned mode): the rounding of e * 64
// to an integer and the final conversion both rely on it.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace morvanta {

// The approximation y of 2^e, and whether its rounding to a float is that
// of the library's power; false for e outside (-126, 128) and NaN.
inline bool tabledExp2Decides(double e, double& y)
{
    // 2^(j/64), each the double nearest to it.
    static constexpr double kPowers[64] = {
        0x1.0000000000000p+0, 0x1.02c9a3e778061p+0, 0x1.059b0d3158574p+0, 0x1.0874518759bc8p+0,
        0x1.0b5586cf9890fp+0, 0x1.0e3ec32d3d1a2p+0, 0x1.11301d0125b51p+0, 0x1.1429aaea92de0p+0,
        0x1.172b83c7d517bp+0, 0x1.1a35beb6fcb75p+0, 0x1.1d4873168b9aap+0, 0x1.2063b88628cd6p+0,
        0x1.2387a6e756238p+0, 0x1.26b4565e27cddp+0, 0x1.29e9df51fdee1p+0, 0x1.2d285a6e4030bp+0,
        0x1.306fe0a31b715p+0, 0x1.33c08b26416ffp+0, 0x1.371a7373aa9cbp+0, 0x1.3a7db34e59ff7p+0,
        0x1.3dea64c123422p+0, 0x1.4160a21f72e2ap+0, 0x1.44e086061892dp+0, 0x1.486a2b5c13cd0p+0,
        0x1.4bfdad5362a27p+0, 0x1.4f9b2769d2ca7p+0, 0x1.5342b569d4f82p+0, 0x1.56f4736b527dap+0,
        0x1.5ab07dd485429p+0, 0x1.5e76f15ad2148p+0, 0x1.6247eb03a5585p+0, 0x1.6623882552225p+0,
        0x1.6a09e667f3bcdp+0, 0x1.6dfb23c651a2fp+0, 0x1.71f75e8ec5f74p+0, 0x1.75feb564267c9p+0,
        0x1.7a11473eb0187p+0, 0x1.7e2f336cf4e62p+0, 0x1.82589994cce13p+0, 0x1.868d99b4492edp+0,
        0x1.8ace5422aa0dbp+0, 0x1.8f1ae99157736p+0, 0x1.93737b0cdc5e5p+0, 0x1.97d829fde4e50p+0,
        0x1.9c49182a3f090p+0, 0x1.a0c667b5de565p+0, 0x1.a5503b23e255dp+0, 0x1.a9e6b5579fdbfp+0,
        0x1.ae89f995ad3adp+0, 0x1.b33a2b84f15fbp+0, 0x1.b7f76f2fb5e47p+0, 0x1.bcc1e904bc1d2p+0,
        0x1.c199bdd85529cp+0, 0x1.c67f12e57d14bp+0, 0x1.cb720dcef9069p+0, 0x1.d072d4a07897cp+0,
        0x1.d5818dcfba487p+0, 0x1.da9e603db3285p+0, 0x1.dfc97337b9b5fp+0, 0x1.e502ee78b3ff6p+0,
        0x1.ea4afa2a490dap+0, 0x1.efa1bee615a27p+0, 0x1.f50765b6e4540p+0, 0x1.fa7c1819e90d8p+0,
    };
    // ln(2)^i / i!, the Taylor coefficients of 2^r.
    constexpr double c1 = 0x1.62e42fefa39efp-1;
    constexpr double c2 = 0x1.ebfbdff82c58fp-3;
    constexpr double c3 = 0x1.c6b08d704a0c0p-5;
    constexpr double c4 = 0x1.3b2ab6fba4e77p-7;
    // Adding it rounds e * 64 to an integer, which then sits in the low bits.
    constexpr double kShifter = 0x1.8p52;
    // Units in the last place of the double, a float's rounding midpoint
    // being 2^28 of them past a float.
    constexpr std::uint64_t kMidpoint = std::uint64_t{1} << 28;
    constexpr std::uint64_t kMargin = 1024;

    // NaN, the infinities, and exponents whose power is no normal float:
    // a subnormal result rounds at another bit. The library alone.
    if (!(e > -126.0 && e < 128.0))
        return false;
    const double shifted = e * 64.0 + kShifter;
    const double whole = shifted - kShifter;
    const auto k = static_cast<std::int64_t>(std::bit_cast<std::uint64_t>(shifted) -
                                             std::bit_cast<std::uint64_t>(kShifter));
    const double r = e - whole * (1.0 / 64.0);
    const double r2 = r * r;
    const double p = (1.0 + c1 * r) + r2 * ((c2 + c3 * r) + r2 * c4);
    const double scale = std::bit_cast<double>(static_cast<std::uint64_t>((k >> 6) + 1023) << 52);
    y = kPowers[k & 63] * p * scale;
    const std::uint64_t belowFloat = std::bit_cast<std::uint64_t>(y) & ((kMidpoint << 1) - 1);
    return belowFloat - (kMidpoint - kMargin) > 2 * kMargin;
}

inline float tabledExp2(double e)
{
    double y;
    return tabledExp2Decides(e, y) ? static_cast<float>(y) : static_cast<float>(std::pow(2.0, e));
}

} // namespace morvanta
