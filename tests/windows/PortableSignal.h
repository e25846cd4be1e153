#pragma once

#include <cstdint>
#include <vector>

// Deterministic test material from integer arithmetic and IEEE basic
// operations only, so that every platform feeds the same bits.
class PortableSignal {
public:
    explicit PortableSignal(std::uint32_t seed) : state(seed) {}

    // The next of the generator's 32-bit words (xorshift32).
    std::uint32_t word()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }

    // Uniform in [-0.5, 0.5), exact multiples of 2^-24.
    float noise() { return static_cast<float>(static_cast<std::int32_t>(word()) / 256) * (1.0f / 16777216.0f); }

    // Noise over a triangle wave, at a level that changes every 512 frames:
    // first so small that many samples and results are subnormal (while the
    // effect's states are still small too), then full scale, quiet, loud
    // enough to saturate, silent and soft.
    std::vector<float> channel(int frames, int period)
    {
        static constexpr float kLevels[] = {1e-37f, 1.0f, 0.25f, 8.0f, 0.0f, 0.015625f, 2.0f, 0.5f};
        std::vector<float> samples(static_cast<std::size_t>(frames));
        for (int i = 0; i < frames; ++i) {
            const int phase = i % period;
            const float triangle = static_cast<float>(phase < period / 2 ? phase : period - phase) /
                                       static_cast<float>(period) -
                                   0.25f;
            samples[static_cast<std::size_t>(i)] = kLevels[(i / 512) % 8] * (noise() + triangle);
        }
        return samples;
    }

private:
    std::uint32_t state;
};
