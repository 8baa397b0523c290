// Scratch directories of table files for the tablebase tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A fresh directory under the system's temporary directory, removed with its
// files when the object goes.
class TableDirectory {
  public:
    TableDirectory();
    ~TableDirectory();
    TableDirectory(const TableDirectory&) = delete;
    TableDirectory& operator=(const TableDirectory&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::string& content) const;
    void write(const std::string& name, const std::vector<uint8_t>& content) const;
    void remove(const std::string& name) const;

  private:
    std::string path_;
};

// A plain table of the given size, every entry 0 except the listed ones.
std::vector<uint8_t> tableBytes(size_t size,
                                const std::vector<std::pair<uint32_t, int8_t>>& entries = {});
