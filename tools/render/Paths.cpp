/*
 * Answers questions about paths through std::filesystem, with error codes in place of its
 * exceptions.
 */
#include "Paths.h"

#include "RenderError.h"

#include <filesystem>
#include <system_error>

namespace morvanta {

namespace fs = std::filesystem;

std::string defaultPluginPath()
{
    std::error_code error;
    // On Linux this link leads to the running executable, so the result does not depend on the
    // working directory or PATH.
    const fs::path tool = fs::read_symlink("/proc/self/exe", error);
    if (error)
        throw RenderError("cannot tell where the tool is (" + error.message() + "); name a plug-in with --plugin");
    const fs::path beside = tool.parent_path() / "Morvanta.so";
    // For /opt/x/bin/tool this is /opt/x/lib/vst/Morvanta.so; the one in /opt/x/bin is tried first
    // and wins.
    const fs::path installed = tool.parent_path().parent_path() / "lib" / "vst" / "Morvanta.so";
    for (const fs::path& candidate : {beside, installed.lexically_normal()})
        if (fs::is_regular_file(candidate, error))
            return candidate.string();
    throw RenderError("no Morvanta.so at " + beside.string() + " or " + installed.lexically_normal().string() +
                      "; name a plug-in with --plugin");
}

bool sameFile(const std::string& first, const std::string& second)
{
    std::error_code error;
    // A path that does not exist gives false here, not an exception.
    return fs::equivalent(first, second, error) && !error;
}

} // namespace morvanta
