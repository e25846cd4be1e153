// A fresh directory for one test's files, removed with everything in it.
#pragma once

#include <filesystem>
#include <set>
#include <string>

class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    std::string path(const std::string& name) const { return (root / name).string(); }
    // The names of the entries in it, hidden ones too.
    std::set<std::string> entries() const { return entriesOf(root.string()); }
    // The same for any directory.
    static std::set<std::string> entriesOf(const std::string& directory);

private:
    std::filesystem::path root;
};
