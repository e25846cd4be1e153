// An audio file in any format libsndfile reads, read as interleaved float
// frames.
#pragma once

#include "Sndfile.h"

#include <string>

namespace morvanta {

class InputFile {
public:
    // Throws RenderError when the file is missing or not readable audio.
    explicit InputFile(const std::string& path);

    const std::string& path() const { return filePath; }
    int channels() const { return info.channels; }
    int sampleRate() const { return info.samplerate; }
    // As the header says, 0 when it does not say; some formats only know
    // it approximately.
    sf_count_t frames() const { return info.frames == SF_COUNT_MAX ? 0 : info.frames; }

    // Fills up to frames frames; fewer only at the end of the file. Throws
    // RenderError on a read error.
    sf_count_t read(float* interleaved, sf_count_t frames);

private:
    std::string filePath;
    SF_INFO info{};
    SndfilePointer file;
};

} // namespace morvanta
