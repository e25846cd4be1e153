// Samples compared bit for bit: -0 is not +0, and a NaN is the same only as
// a NaN of the same bits. Without GoogleTest, so the fuzzers use it too.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

// The first index at which the two runs differ in any bit, the shorter
// one's length when they differ in length, or -1 when they are the same.
inline long firstDifference(const float* a, std::size_t aCount, const float* b, std::size_t bCount)
{
    const std::size_t n = std::min(aCount, bCount);
    for (std::size_t i = 0; i < n; ++i)
        if (std::bit_cast<std::uint32_t>(a[i]) != std::bit_cast<std::uint32_t>(b[i]))
            return static_cast<long>(i);
    return aCount == bCount ? -1 : static_cast<long>(n);
}

inline long firstDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    return firstDifference(a.data(), a.size(), b.data(), b.size());
}

inline bool sameSamples(const float* a, const float* b, std::size_t count)
{
    return firstDifference(a, count, b, count) < 0;
}

inline bool sameSamples(const std::vector<float>& a, const std::vector<float>& b) { return firstDifference(a, b) < 0; }
