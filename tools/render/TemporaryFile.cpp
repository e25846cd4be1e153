#include "TemporaryFile.h"

#include "RenderError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace morvanta {

namespace {

// The umask can only be read by setting it: done once, so that threads
// writing files at once do not see each other's interim value.
mode_t processUmask()
{
    static const mode_t mask = [] {
        const mode_t value = umask(0);
        umask(value);
        return value;
    }();
    return mask;
}

} // namespace

TemporaryFile::TemporaryFile(const std::string& finalPath) : target(finalPath)
{
    const std::filesystem::path final(finalPath);
    const std::filesystem::path folder = final.has_parent_path() ? final.parent_path() : std::filesystem::path(".");
    fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd >= 0)
        return;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        fail();
    // No unnamed files here: a temporary name from the start.
    name();
}

void TemporaryFile::name()
{
    const std::filesystem::path final(target);
    const std::string pattern = (final.parent_path() / ('.' + final.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int named = mkstemp(name.data());
    if (named < 0)
        fail();
    if (fd < 0) {
        fd = named;
        path = name.data();
        // mkstemp makes the file private; give it the permissions a new file gets.
        fchmod(fd, 0666 & ~processUmask());
        return;
    }
    // Put the written file in the place of the empty one mkstemp made.
    close(named);
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    std::remove(name.data());
    if (linkat(AT_FDCWD, link.c_str(), AT_FDCWD, name.data(), AT_SYMLINK_FOLLOW) != 0)
        fail();
    path = name.data();
}

TemporaryFile::~TemporaryFile()
{
    if (fd < 0)
        return;
    close(fd);
    if (!path.empty())
        std::remove(path.c_str());
}

void TemporaryFile::fail(const std::string& why) const { throw RenderError("cannot write " + target + ": " + why); }

void TemporaryFile::fail() const { fail(std::strerror(errno)); }

void TemporaryFile::commit()
{
    if (fsync(fd) != 0)
        fail();
    if (path.empty())
        name();
    if (std::rename(path.c_str(), target.c_str()) != 0)
        fail();
    // In place now: nothing left to remove.
    close(fd);
    fd = -1;
}

} // namespace morvanta
