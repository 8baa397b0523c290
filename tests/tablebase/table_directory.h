// Scratch directories of table files for the tablebase tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scratch_directory.h"

// A scratch directory that also takes table bytes and loses files.
class TableDirectory : public ScratchDirectory {
  public:
    void write(const std::string& name, const std::string& content) const {
        writeFile(name, content);
    }
    void write(const std::string& name, const std::vector<uint8_t>& content) const {
        writeFile(name, std::string(content.begin(), content.end()));
    }
    void remove(const std::string& name) const;
};

// A plain table of the given size, every entry 0 except the listed ones.
std::vector<uint8_t> tableBytes(size_t size,
                                const std::vector<std::pair<uint32_t, int8_t>>& entries = {});
