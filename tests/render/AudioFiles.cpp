/*
 * Moves interleaved float samples between memory and sound files through libsndfile, and throws
 * std::runtime_error when a file cannot be opened or is written short. Audio carries rate, channel
 * count and format along with the samples, so what readAudio returns can be handed to writeAudio
 * again. The File pointer closes the handle on normal return and when an exception passes.
 */
#include "AudioFiles.h"

#include <memory>
#include <stdexcept>

namespace {

using File = std::unique_ptr<SNDFILE, int (*)(SNDFILE*)>;

} // namespace

// The index must be from 0 to channels - 1. In stereo, frame 3 of channel 1 is samples[7].
std::vector<float> Audio::channel(int index) const
{
    std::vector<float> result(frames());
    for (std::size_t i = 0; i < result.size(); ++i)
        result[i] = samples[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(index)];
    return result;
}

void writeAudio(const std::string& path, const Audio& audio)
{
    SF_INFO info{};
    info.samplerate = audio.sampleRate;
    info.channels = audio.channels;
    info.format = audio.format;
    const File file(sf_open(path.c_str(), SFM_WRITE, &info), sf_close);
    if (!file)
        throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
    // Makes samples beyond full scale clip when the format stores integers, instead of wrapping
    // round.
    sf_command(file.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const auto frames = static_cast<sf_count_t>(audio.frames());
    if (sf_writef_float(file.get(), audio.samples.data(), frames) != frames)
        throw std::runtime_error("short write to " + path);
}

Audio readAudio(const std::string& path)
{
    SF_INFO info{};
    const File file(sf_open(path.c_str(), SFM_READ, &info), sf_close);
    if (!file)
        throw std::runtime_error("cannot read " + path + ": " + sf_strerror(nullptr));
    Audio audio;
    audio.sampleRate = info.samplerate;
    audio.channels = info.channels;
    audio.format = info.format;
    std::vector<float> block(4096 * static_cast<std::size_t>(info.channels));
    // Reads until nothing more comes rather than relying on info.frames. The last block may be
    // partly filled, so only got * channels values are appended.
    for (;;) {
        const sf_count_t got = sf_readf_float(file.get(), block.data(), 4096);
        if (got <= 0)
            break;
        audio.samples.insert(audio.samples.end(), block.begin(), block.begin() + got * info.channels);
    }
    return audio;
}

Audio interleaved(int sampleRate, const std::vector<std::vector<float>>& channels)
{
    Audio audio;
    audio.sampleRate = sampleRate;
    audio.channels = static_cast<int>(channels.size());
    // The first channel sets the length, so the list must not be empty.
    const std::size_t frames = channels.front().size();
    audio.samples.resize(frames * channels.size());
    for (std::size_t i = 0; i < frames; ++i)
        for (std::size_t c = 0; c < channels.size(); ++c)
            audio.samples[i * channels.size() + c] = channels[c][i];
    return audio;
}
