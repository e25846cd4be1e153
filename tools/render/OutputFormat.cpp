/*
 * Chooses libsndfile formats from one table of extensions. Both the query and the lookup by path
 * search it through find, so they accept the same extensions. A format chosen this way can then be
 * exchanged for RF64 once the length of the audio is known.
 */
#include "OutputFormat.h"

#include "RenderError.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace morvanta {

namespace {

struct Extension {
    const char* name;
    OutputFormat format;
};

// Names must be lower case and include the dot, because find lowers the extension it is given and
// compares the whole text.
constexpr Extension kExtensions[] = {
    {".wav", {SF_FORMAT_WAV | SF_FORMAT_FLOAT, "32-bit float WAV"}},
    {".aif", {SF_FORMAT_AIFF | SF_FORMAT_PCM_24, "24-bit AIFF"}},
    {".aiff", {SF_FORMAT_AIFF | SF_FORMAT_PCM_24, "24-bit AIFF"}},
    {".flac", {SF_FORMAT_FLAC | SF_FORMAT_PCM_24, "24-bit FLAC"}},
    {".ogg", {SF_FORMAT_OGG | SF_FORMAT_VORBIS, "Ogg Vorbis"}},
    {".oga", {SF_FORMAT_OGG | SF_FORMAT_VORBIS, "Ogg Vorbis"}},
};

// Takes a copy so that it can be lowered in place. The pointer returned leads into the constant
// table and stays valid; an empty extension gives nullptr.
const OutputFormat* find(std::string extension)
{
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const Extension& known : kExtensions)
        if (extension == known.name)
            return &known.format;
    return nullptr;
}

} // namespace

bool OutputFormat::knows(const std::string& extension) { return find(extension) != nullptr; }

OutputFormat OutputFormat::forPath(const std::string& path)
{
    const std::string extension = std::filesystem::path(path).extension().string();
    if (const OutputFormat* format = find(extension))
        return *format;
    const std::string what = extension.empty() ? "no extension" : "'" + extension + "'";
    throw UsageError(path + ": unsupported output format, " + what +
                     " (write .wav, .aif, .aiff, .flac, .ogg or .oga)");
}

OutputFormat OutputFormat::sizedFor(std::int64_t frames, int channels) const
{
    // Room for the header chunks below the 32-bit sizes.
    constexpr std::int64_t kLargestWavData = 0xFFFFFFFFLL - (1 << 20);
    const int bytes = sndfileFormat & SF_FORMAT_FLOAT ? 4 : 3;
    // The limit is 4293918719 bytes. Stereo float takes 8 bytes a frame, so 536739839 frames still
    // fit a WAV and one more does not.
    if ((sndfileFormat & SF_FORMAT_TYPEMASK) != SF_FORMAT_WAV || frames * channels * bytes <= kLargestWavData)
        return *this;
    // Keeps the subtype, so the samples are stored as before and only the container changes.
    return {SF_FORMAT_RF64 | (sndfileFormat & SF_FORMAT_SUBMASK), "32-bit float RF64"};
}

} // namespace morvanta
