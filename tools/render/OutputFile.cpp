#include "OutputFile.h"

#include "RenderError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string systemError() { return std::strerror(errno); }

} // namespace

OutputFile::Temporary::Temporary(const std::string& finalPath)
{
    const std::filesystem::path final(finalPath);
    const std::string pattern = (final.parent_path() / ('.' + final.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    descriptor = mkstemp(name.data());
    if (descriptor < 0)
        throw RenderError("cannot write " + finalPath + ": " + systemError());
    path = name.data();
    // mkstemp makes the file private; give it the permissions a new file gets.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor, 0666 & ~mask);
}

OutputFile::Temporary::~Temporary()
{
    if (descriptor < 0)
        return;
    close(descriptor);
    std::remove(path.c_str());
}

OutputFile::OutputFile(const std::string& path, const OutputFormat& format, int channels, int sampleRate)
    : finalPath(path), info(checkedInfo(path, format, channels, sampleRate)), temporary(path)
{
    file.reset(sf_open_fd(temporary.descriptor, SFM_WRITE, &info, SF_FALSE));
    if (!file)
        fail(sndfileError(nullptr));
    // Integer formats clip what lies beyond full scale instead of wrapping.
    sf_command(file.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // The PEAK chunk carries the time of writing: without it the same
    // render gives the same file, byte for byte.
    sf_command(file.get(), SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
}

SF_INFO OutputFile::checkedInfo(const std::string& path, const OutputFormat& format, int channels, int sampleRate)
{
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = format.sndfileFormat;
    if (!sf_format_check(&info))
        throw RenderError(path + ": " + format.description + " cannot hold " + std::to_string(channels) +
                          " channels at " + std::to_string(sampleRate) + " Hz");
    return info;
}

void OutputFile::fail(const std::string& why) const { throw RenderError("cannot write " + finalPath + ": " + why); }

void OutputFile::write(const float* interleaved, sf_count_t frames)
{
    if (sf_writef_float(file.get(), interleaved, frames) != frames)
        fail(sndfileError(file.get()));
}

void OutputFile::commit()
{
    if (sf_close(file.release()) != 0)
        fail("the file could not be finished");
    if (fsync(temporary.descriptor) != 0)
        fail(systemError());
    if (std::rename(temporary.path.c_str(), finalPath.c_str()) != 0)
        fail(systemError());
    // In place now: nothing left to remove.
    close(temporary.descriptor);
    temporary.descriptor = -1;
}
