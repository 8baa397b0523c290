/*
 * Deletes files from a scratch directory and builds table images that hold one byte per entry.
 */
#include "table_directory.h"

#include <filesystem>

void TableDirectory::remove(const std::string& name) const {
    std::filesystem::remove(file(name));
}

std::vector<uint8_t> tableBytes(size_t size,
                                const std::vector<std::pair<uint32_t, int8_t>>& entries) {
    std::vector<uint8_t> bytes(size, 0);
    // A negative value is stored as its two's complement byte, so -1 becomes 0xFF; at() throws for
    // an index outside size.
    for (const auto& [index, value] : entries) bytes.at(index) = static_cast<uint8_t>(value);
    return bytes;
}
