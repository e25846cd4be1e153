// A file written beside its final path and moved into place by commit().
// Where the file system allows, it has no name until then (O_TMPFILE), so
// even a process killed while writing leaves nothing behind; elsewhere it
// has a temporary name. Dropped without commit() it is closed and removed,
// so a failure leaves neither a partial file nor a stray one, and a file
// already at the path stays as it was.
#pragma once

#include <string>

namespace morvanta {

class TemporaryFile {
public:
    // Throws RenderError when the file cannot be made.
    explicit TemporaryFile(const std::string& finalPath);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int descriptor() const { return fd; }
    const std::string& finalPath() const { return target; }

    // Throws RenderError "cannot write PATH: why"; without why, errno's text.
    [[noreturn]] void fail(const std::string& why) const;
    [[noreturn]] void fail() const;

    // Flushes the file to disk, renames it into place and closes it.
    void commit();

private:
    // Gives the unnamed file the temporary name, which commit() renames.
    void name();

    std::string target;
    std::string path; // empty while the file has no name
    int fd = -1;
};

} // namespace morvanta
