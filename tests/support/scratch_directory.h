// A fresh, empty directory under the system's temporary directory, removed
// with its files when the object goes: the one temporary-directory helper of
// the suites.
#pragma once

#include <string>
#include <vector>

class ScratchDirectory {
  public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    // Empty when the directory could not be made.
    const std::string& path() const { return path_; }
    // The path of a file in the directory.
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // The names in the directory (or in its subdirectory), sorted.
    std::vector<std::string> names(const std::string& subdirectory = "") const;
    // Writes a file with the given content into the directory.
    void writeFile(const std::string& name, const std::string& content) const;

  private:
    std::string path_;
};
