#include "table_directory.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

TableDirectory::TableDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-tb-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TableDirectory::~TableDirectory() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void TableDirectory::write(const std::string& name, const std::string& content) const {
    std::ofstream out(file(name), std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

void TableDirectory::write(const std::string& name, const std::vector<uint8_t>& content) const {
    write(name, std::string(content.begin(), content.end()));
}

void TableDirectory::remove(const std::string& name) const {
    std::filesystem::remove(file(name));
}

std::vector<uint8_t> tableBytes(size_t size,
                                const std::vector<std::pair<uint32_t, int8_t>>& entries) {
    std::vector<uint8_t> bytes(size, 0);
    for (const auto& [index, value] : entries) bytes.at(index) = static_cast<uint8_t>(value);
    return bytes;
}
