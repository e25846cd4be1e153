// An open libsndfile stream, closed when dropped, and libsndfile's error
// text as one line.
#pragma once

#include <sndfile.h>

#include <memory>
#include <mutex>
#include <string>

namespace morvanta {

struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndfilePointer = std::unique_ptr<SNDFILE, SndfileCloser>;

// sf_strerror without the trailing full stop and line breaks.
std::string sndfileError(SNDFILE* file);

// Held while a file is opened and, when that fails, its error read:
// libsndfile keeps the error of a failed open in one variable for the
// whole process, which an open on another thread would overwrite.
std::mutex& sndfileOpening();

} // namespace morvanta
