// The stereo material the bench feeds an effect, made the same way on every
// run and every platform, and a cursor that hands it out block by block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace morvanta {

// Two channels of equal length, a whole number of kGranule frames, so that
// every block length the bench uses divides it and a cursor wraps on a block
// boundary.
struct Material {
    static constexpr std::size_t kGranule = 4096;

    std::vector<float> left;
    std::vector<float> right;

    std::size_t frames() const { return left.size(); }
};

// Uniform white noise in [-amplitude, amplitude), the two channels
// independent.
Material noiseMaterial(float amplitude, std::size_t frames);

// Music at 44.1 kHz: the demo's bass line, chord, kicks and noise hits,
// peaking at -1 dBFS, cut to a whole number of granules (about 5.9 s).
Material musicMaterial();

// Digital silence, one granule.
Material silenceMaterial();

// Hands out consecutive blocks of one material, starting again at its
// beginning where the next block would run past its end.
class Feed {
public:
    explicit Feed(const Material& material) : material(&material) {}

    // Channel pointers to the next frames frames, then moves past them.
    void next(std::size_t frames, const float*& left, const float*& right)
    {
        if (position + frames > material->frames())
            position = 0;
        left = material->left.data() + position;
        right = material->right.data() + position;
        position += frames;
    }

private:
    const Material* material;
    std::size_t position = 0;
};

} // namespace morvanta
