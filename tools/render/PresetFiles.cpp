/*
 * Moves whole preset files between disk and memory. Reading loads the entire file into one buffer
 * before parsePreset sees it, and puts the path in front of whatever message the parser throws.
 * Writing fills a TemporaryFile and commits it last, so path gets its new contents only after all
 * the bytes are out.
 */
#include "PresetFiles.h"

#include "RenderError.h"
#include "TemporaryFile.h"
#include "presets/PresetReader.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace morvanta {

namespace {

// No preset of a real effect comes near this; a larger file is not one.
constexpr std::size_t kLargestFile = std::size_t{1} << 30;

} // namespace

Preset readPresetFile(const std::string& path)
{
    // The error_code overload reports failure without throwing, so a missing path simply counts as
    // no directory and gets its message from the open below. Directories are refused first because
    // some platforms let a stream open one.
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        throw RenderError("cannot read " + path + ": it is a directory");
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw RenderError("cannot open " + path + ": " + std::strerror(errno));
    file.seekg(0, std::ios::end);
    const std::streamoff length = file.tellg();
    // tellg gives -1 when seeking failed. This has to be tested before the cast to size_t, which
    // would turn it into a huge length.
    if (length < 0)
        throw RenderError("cannot read " + path + ": it is not a file");
    if (static_cast<std::size_t>(length) > kLargestFile)
        throw RenderError(path + ": " + std::to_string(length) + " bytes is too large for a preset");
    file.seekg(0);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    if (!file.read(reinterpret_cast<char*>(bytes.data()), length))
        throw RenderError("cannot read " + path);
    try {
        return parsePreset(bytes.data(), bytes.size());
    } catch (const PresetError& why) {
        throw RenderError(path + ": " + why.what());
    }
}

void writePresetFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    TemporaryFile file(path);
    std::size_t written = 0;
    // write may accept fewer bytes than asked, so each pass resumes after those already taken.
    // With no bytes the loop is skipped and an empty file is committed.
    while (written < bytes.size()) {
        const ssize_t done = ::write(file.descriptor(), bytes.data() + written, bytes.size() - written);
        if (done < 0)
            file.fail();
        written += static_cast<std::size_t>(done);
    }
    file.commit();
}

} // namespace morvanta
