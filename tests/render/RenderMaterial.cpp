/*
 * Generates input signals that are the same on every run, and hands out one plug-in library,
 * loaded on first use and shared by its callers.
 */
#include "RenderMaterial.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

Audio material(int channels)
{
    constexpr int kRate = 48000;
    constexpr int kFrames = 72000;
    std::vector<float> left(kFrames), right(kFrames);
    std::uint32_t seed = 12345;
    for (int i = 0; i < kFrames; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits give 0 to 16777215, so the noise runs from -1 to just below 1.
        const double noise = static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
        const double swell = std::sin(3.14159 * i / kFrames);
        left[i] = static_cast<float>(0.9 * swell * swell * noise);
        right[i] = static_cast<float>(0.8 * std::sin(2.0 * 3.14159265 * 220.0 * i / kRate));
    }
    return channels == 1 ? interleaved(kRate, {left}) : interleaved(kRate, {left, right});
}

Audio impulse(int sampleRate, std::size_t frames, std::size_t at)
{
    std::vector<float> channel(frames, 0.0f);
    // at() throws std::out_of_range unless at is below frames.
    channel.at(at) = 0.5f;
    return interleaved(sampleRate, {channel, channel});
}

const vst2::PluginLibrary& morvantaLibrary()
{
    static const vst2::PluginLibrary library(MORVANTA_PLUGIN_PATH);
    return library;
}

