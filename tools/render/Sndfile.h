// An open libsndfile stream, closed when dropped, and libsndfile's error
// text as one line.
#pragma once

#include <sndfile.h>

#include <memory>
#include <string>

struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndfilePointer = std::unique_ptr<SNDFILE, SndfileCloser>;

// sf_strerror without the trailing full stop and line breaks.
std::string sndfileError(SNDFILE* file);
