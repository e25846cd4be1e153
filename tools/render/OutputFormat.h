// The file format written for an output path, chosen by its extension.
#pragma once

#include <cstdint>
#include <string>

namespace morvanta {

struct OutputFormat {
    int sndfileFormat; // SF_FORMAT_* major type | subtype
    const char* description;

    // .wav: 32-bit float; .aif, .aiff, .flac: 24-bit; .ogg, .oga: Vorbis.
    // Case does not matter. Throws UsageError for any other extension.
    static OutputFormat forPath(const std::string& path);
    // Whether forPath takes this extension (".wav", any case).
    static bool knows(const std::string& extension);

    // RF64 in place of a WAV whose data would outgrow the 4 GiB a WAV
    // header can count; the format itself otherwise.
    OutputFormat sizedFor(std::int64_t frames, int channels) const;
};

} // namespace morvanta
