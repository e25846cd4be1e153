// An audio file written through a TemporaryFile: it appears at its path only
// when commit() finishes it, so a failed render leaves neither a partial
// output nor a stray file, and an existing file at the path stays as it was.
#pragma once

#include "OutputFormat.h"
#include "Sndfile.h"
#include "TemporaryFile.h"

#include <string>

namespace morvanta {

class OutputFile {
public:
    // Throws RenderError when the format cannot hold the stream or the
    // temporary file cannot be made.
    OutputFile(const std::string& path, const OutputFormat& format, int channels, int sampleRate);

    // Throws RenderError when the file system takes less than all of it.
    void write(const float* interleaved, sf_count_t frames);
    // Finishes the file, flushes it to disk and renames it into place.
    void commit();

private:
    static SF_INFO checkedInfo(const std::string& path, const OutputFormat& format, int channels, int sampleRate);

    SF_INFO info;
    TemporaryFile temporary; // declared before file: sf_close runs first
    SndfilePointer file;
};

} // namespace morvanta
