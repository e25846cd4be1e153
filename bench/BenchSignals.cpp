/*
 * Builds the bench's stereo material as two separate float channels cut to whole granules. Noise
 * comes from two fixed-seed generators, music from an interleaved synthesised signal that is split
 * here, and silence is a single granule, which is enough because a Feed starts over at the end.
 */
#include "BenchSignals.h"

#include "SynthesisedSignals.h"

namespace morvanta {

namespace {

// A 64-bit linear congruential generator: the same noise from any standard
// library.
class Noise {
public:
    explicit Noise(std::uint64_t seed) : state(seed) {}

    // Uniform in [-1, 1).
    double next()
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The top 53 bits fill a double exactly: 0 gives -1, and the largest value, 2^53 - 1,
        // gives just under 1.
        return static_cast<double>(state >> 11) * (2.0 / 9007199254740992.0) - 1.0;
    }

private:
    std::uint64_t state;
};

// Integer division rounds down: 10000 frames become 8192, and fewer than 4096 become none.
std::size_t wholeGranules(std::size_t frames) { return frames / Material::kGranule * Material::kGranule; }

} // namespace

Material noiseMaterial(float amplitude, std::size_t frames)
{
    Material material;
    const std::size_t count = wholeGranules(frames);
    material.left.resize(count);
    material.right.resize(count);
    Noise left(0x9E3779B97F4A7C15ULL), right(0xD1B54A32D192ED03ULL);
    for (std::size_t i = 0; i < count; ++i) {
        material.left[i] = static_cast<float>(amplitude * left.next());
        material.right[i] = static_cast<float>(amplitude * right.next());
    }
    return material;
}

Material musicMaterial()
{
    const StereoSignal music = demoMusic(44100);
    Material material;
    // The samples alternate left and right, so two floats make one frame.
    const std::size_t count = wholeGranules(music.frames.size() / 2);
    material.left.resize(count);
    material.right.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        material.left[i] = music.frames[2 * i];
        material.right[i] = music.frames[2 * i + 1];
    }
    return material;
}

Material silenceMaterial()
{
    Material material;
    material.left.assign(Material::kGranule, 0.0f);
    material.right.assign(Material::kGranule, 0.0f);
    return material;
}

} // namespace morvanta
