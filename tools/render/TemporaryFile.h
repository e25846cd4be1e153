// A file written under a temporary name beside its final path and renamed
// into place by commit(). Dropped without commit() it is closed and
// removed, so a failure leaves neither a partial file nor a stray one, and
// a file already at the path stays as it was.
#pragma once

#include <string>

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
    std::string target;
    std::string path;
    int fd = -1;
};
