// morvanta-same-samples A B: exit 0 when two audio files hold the same
// samples bit for bit (same rate, channels and length; headers may differ),
// else 1 with where they first differ and how many samples do.
#include <sndfile.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Audio {
    // Zeroed because libsndfile expects the format field to be 0 before a file is opened for
    // reading.
    SF_INFO info{};
    std::vector<float> samples;
};

bool read(const char* path, Audio& audio)
{
    SNDFILE* file = sf_open(path, SFM_READ, &audio.info);
    if (!file) {
        std::printf("cannot read %s: %s\n", path, sf_strerror(nullptr));
        return false;
    }
    audio.samples.resize(static_cast<std::size_t>(audio.info.frames) * static_cast<std::size_t>(audio.info.channels));
    const sf_count_t got = sf_readf_float(file, audio.samples.data(), audio.info.frames);
    sf_close(file);
    // Both counts are in frames, not samples, so a truncated file is refused instead of being
    // compared with zeros at its end.
    if (got != audio.info.frames) {
        std::printf("short read from %s\n", path);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Status 2 keeps a wrong call apart from 1, the answer for files that differ or cannot be
    // read.
    if (argc != 3) {
        std::fprintf(stderr, "usage: morvanta-same-samples A B\n");
        return 2;
    }
    Audio a, b;
    if (!read(argv[1], a) || !read(argv[2], b))
        return 1;
    if (a.info.samplerate != b.info.samplerate || a.info.channels != b.info.channels ||
        a.info.frames != b.info.frames) {
        std::printf("%s: %lld frames of %d channels at %d Hz; %s: %lld frames of %d channels at %d Hz\n", argv[1],
                    static_cast<long long>(a.info.frames), a.info.channels, a.info.samplerate, argv[2],
                    static_cast<long long>(b.info.frames), b.info.channels, b.info.samplerate);
        return 1;
    }
    std::size_t differ = 0, first = 0;
    // Comparing bit patterns makes 0.0 and -0.0 differ and lets identical NaNs match. differ++
    // runs only for a differing pair, so first keeps the index of the earliest one.
    for (std::size_t i = 0; i < a.samples.size(); ++i)
        if (std::bit_cast<std::uint32_t>(a.samples[i]) != std::bit_cast<std::uint32_t>(b.samples[i]) && differ++ == 0)
            first = i;
    if (differ == 0) {
        std::printf("the same %zu samples bit for bit\n", a.samples.size());
        return 0;
    }
    // Turns the interleaved index into a position: in stereo, index 5 is frame 2, channel 1.
    const std::size_t channels = static_cast<std::size_t>(a.info.channels);
    std::printf("%zu of %zu samples differ; the first at frame %zu, channel %zu: %.9g and %.9g\n", differ,
                a.samples.size(), first / channels, first % channels, a.samples[first], b.samples[first]);
    return 1;
}
