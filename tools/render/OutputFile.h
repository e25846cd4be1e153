// An audio file written under a temporary name beside its final path and
// renamed into place by commit(). Dropped without commit() it removes the
// temporary file, so a failed render leaves neither a partial output nor a
// stray file, and an existing file at the path stays as it was.
#pragma once

#include "OutputFormat.h"
#include "Sndfile.h"

#include <string>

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
    // The temporary file: closed and removed when dropped unless released.
    struct Temporary {
        explicit Temporary(const std::string& finalPath);
        ~Temporary();
        Temporary(const Temporary&) = delete;
        Temporary& operator=(const Temporary&) = delete;

        std::string path;
        int descriptor = -1;
    };

    static SF_INFO checkedInfo(const std::string& path, const OutputFormat& format, int channels, int sampleRate);
    [[noreturn]] void fail(const std::string& why) const;

    std::string finalPath;
    SF_INFO info;
    Temporary temporary; // declared before file: sf_close runs first
    SndfilePointer file;
};
