/*
 * Prints one channel of several audio files side by side, one row per frame, with the time in the
 * first column. Each file's excerpt is read into memory before the first row goes out, so a file
 * that cannot be read or a differing sample rate throws without leaving partial output. Rows stop
 * at the end of the shortest excerpt.
 */
#include "PlotColumns.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace morvanta {

namespace {

struct Excerpt {
    int sampleRate;
    std::vector<float> samples; // the one channel
};

Excerpt readExcerpt(const std::string& path, double from, double seconds, int channel)
{
    // libsndfile wants the format field zero when it opens a file for reading.
    SF_INFO info{};
    const std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> file(sf_open(path.c_str(), SFM_READ, &info), sf_close);
    if (!file)
        throw std::runtime_error("cannot read " + path + ": " + sf_strerror(nullptr));
    if (channel >= info.channels)
        throw std::runtime_error(path + " has no channel " + std::to_string(channel));
    // Both products are truncated to whole frames: at 44100 Hz, from 2 and seconds 0.05 give first
    // 88200 and count 2205.
    const auto first = static_cast<sf_count_t>(from * info.samplerate);
    const auto count = static_cast<sf_count_t>(seconds * info.samplerate);
    if (sf_seek(file.get(), first, SEEK_SET) < 0)
        throw std::runtime_error(path + " is shorter than " + std::to_string(from) + " s");
    std::vector<float> frames(static_cast<std::size_t>(count * info.channels));
    const sf_count_t got = sf_readf_float(file.get(), frames.data(), count);
    Excerpt excerpt{info.samplerate, {}};
    // got is less than count when the file ends early, which shortens the excerpt. The frames are
    // interleaved: in a stereo file, channel 1 of frame 3 is at 3 * 2 + 1 = 7.
    for (sf_count_t i = 0; i < got; ++i)
        excerpt.samples.push_back(frames[static_cast<std::size_t>(i * info.channels + channel)]);
    return excerpt;
}

} // namespace

void printColumns(const std::vector<std::string>& files, double from, double seconds, int channel,
                  std::ostream& out)
{
    std::vector<Excerpt> excerpts;
    for (const std::string& file : files)
        excerpts.push_back(readExcerpt(file, from, seconds, channel));
    std::size_t frames = excerpts.empty() ? 0 : excerpts.front().samples.size();
    for (const Excerpt& excerpt : excerpts) {
        if (excerpt.sampleRate != excerpts.front().sampleRate)
            throw std::runtime_error("the files have different sample rates");
        frames = std::min(frames, excerpt.samples.size());
    }
    // The 1.0 only avoids front() on an empty vector; without files no row uses it.
    const double rate = excerpts.empty() ? 1.0 : excerpts.front().sampleRate;
    char text[32];
    for (std::size_t i = 0; i < frames; ++i) {
        // Milliseconds from the start of the file, not of the excerpt: from 2 at 44100 Hz, row 441
        // reads 2010.0000.
        std::snprintf(text, sizeof text, "%.4f", 1000.0 * (from + static_cast<double>(i) / rate));
        out << text;
        for (const Excerpt& excerpt : excerpts) {
            std::snprintf(text, sizeof text, " %.6g", excerpt.samples[i]);
            out << text;
        }
        out << '\n';
    }
}

} // namespace morvanta
