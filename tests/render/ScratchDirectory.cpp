/*
 * Creates a uniquely named directory under the system's temporary path, deletes it on destruction,
 * and lists the names directly inside a directory.
 */
#include "ScratchDirectory.h"

#include <cstdlib>
#include <stdexcept>

ScratchDirectory::ScratchDirectory()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "morvanta-render-test.XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern then holds the real path.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    root = pattern;
}

ScratchDirectory::~ScratchDirectory()
{
    // With an error code, remove_all reports file system errors without throwing from the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

std::set<std::string> ScratchDirectory::entriesOf(const std::string& directory)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}
