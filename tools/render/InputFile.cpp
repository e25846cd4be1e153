/*
 * Opens an audio file through libsndfile and reads it in blocks, turning failures into RenderError
 * with the path in the message.
 */
#include "InputFile.h"

#include "RenderError.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace morvanta {

InputFile::InputFile(const std::string& path) : filePath(path)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        throw RenderError("cannot open " + path + ": " + std::strerror(errno));
    if (S_ISDIR(status.st_mode))
        throw RenderError("cannot read " + path + ": it is a directory");
    // Still held when sndfileError(nullptr) runs: without a handle, libsndfile reports a failed
    // open through state shared by the whole process.
    const std::lock_guard<std::mutex> lock(sndfileOpening());
    file.reset(sf_open(path.c_str(), SFM_READ, &info));
    if (!file)
        throw RenderError("cannot read " + path + ": " + sndfileError(nullptr));
    if (info.samplerate <= 0)
        throw RenderError("cannot read " + path + ": the file gives no sample rate");
}

sf_count_t InputFile::read(float* interleaved, sf_count_t frames)
{
    sf_count_t done = 0;
    while (done < frames) {
        // The offset counts samples, not frames: after 100 stereo frames, reading goes on at
        // interleaved + 200.
        const sf_count_t got = sf_readf_float(file.get(), interleaved + done * info.channels, frames - done);
        if (got <= 0)
            break;
        done += got;
    }
    // A short read can mean the end of the file or a failure, and only the error state tells them
    // apart.
    if (sf_error(file.get()) != SF_ERR_NO_ERROR)
        throw RenderError("cannot read " + filePath + ": " + sndfileError(file.get()));
    return done;
}

} // namespace morvanta
