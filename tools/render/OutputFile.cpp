#include "OutputFile.h"

#include "RenderError.h"

namespace morvanta {

OutputFile::OutputFile(const std::string& path, const OutputFormat& format, int channels, int sampleRate)
    : info(checkedInfo(path, format, channels, sampleRate)), temporary(path)
{
    {
        const std::lock_guard<std::mutex> lock(sndfileOpening());
        file.reset(sf_open_fd(temporary.descriptor(), SFM_WRITE, &info, SF_FALSE));
        if (!file)
            temporary.fail(sndfileError(nullptr));
    }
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

void OutputFile::write(const float* interleaved, sf_count_t frames)
{
    if (sf_writef_float(file.get(), interleaved, frames) != frames)
        temporary.fail(sndfileError(file.get()));
}

void OutputFile::commit()
{
    if (sf_close(file.release()) != 0)
        temporary.fail("the file could not be finished");
    temporary.commit();
}

} // namespace morvanta
