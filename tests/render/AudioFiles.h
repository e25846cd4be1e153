// Audio files for the renderer's tests, read and written with libsndfile.
#pragma once

#include <sndfile.h>

#include <string>
#include <vector>

struct Audio {
    int sampleRate = 48000;
    int channels = 2;
    int format = SF_FORMAT_WAV | SF_FORMAT_FLOAT; // as read: what the file holds
    std::vector<float> samples;                   // interleaved

    std::size_t frames() const { return samples.size() / static_cast<std::size_t>(channels); }
    std::vector<float> channel(int index) const;
};

void writeAudio(const std::string& path, const Audio& audio);
Audio readAudio(const std::string& path);

// Interleaves channels of equal length.
Audio interleaved(int sampleRate, const std::vector<std::vector<float>>& channels);
