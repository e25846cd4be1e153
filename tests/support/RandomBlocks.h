// Random host blocks for long streams with changes: the blocks' lengths,
// how many changes each has, and the changes' frames, parameters and
// values, the same on every run.
#pragma once

#include <random>

class RandomBlocks {
public:
    explicit RandomBlocks(unsigned seed) : random(seed) {}

    // 0 to n - 1.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
    // In [0, 1].
    float value() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(random); }

    // One block in eight a single frame, one in eight up to 40 frames, the
    // rest up to 4096.
    int length()
    {
        const int kind = below(8);
        return kind == 0 ? 1 : kind == 1 ? 1 + below(40) : 1 + below(4096);
    }

    // For a block of frames: none, a few, up to 20, or one every 1 to 16
    // frames on average, each a quarter of the time.
    int changeCount(int frames)
    {
        switch (below(4)) {
        case 0:
            return 0;
        case 1:
            return 1 + below(3);
        case 2:
            return 1 + below(20);
        default:
            return frames / (1 + below(16));
        }
    }

private:
    std::mt19937 random;
};
