// Deterministic test material.
#pragma once

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

// The standard fixes the generator's sequence, so within one build a seed gives the same samples
// in each run.
inline std::vector<float> noise(std::size_t n, unsigned seed, float amplitude = 1.0f)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(-amplitude, amplitude);
    std::vector<float> samples(n);
    for (float& x : samples)
        x = value(random);
    return samples;
}

// Comparing bits instead of floats tells -0.0 from 0.0 and lets a NaN equal the same NaN.
inline std::uint32_t bitsOf(float x) { return std::bit_cast<std::uint32_t>(x); }

inline std::vector<std::uint32_t> bitsOf(const std::vector<float>& samples)
{
    std::vector<std::uint32_t> result(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        result[i] = bitsOf(samples[i]);
    return result;
}
