// Scratch directories for the tests.
#include "scratch_directory.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

ScratchDirectory::ScratchDirectory() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tarnwick-test-XXXXXX").string();
    // mkdtemp creates the directory and replaces the six X's in pattern itself; on failure path_
    // stays empty.
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
    if (path_.empty()) return;
    // With an error code remove_all reports failures through it instead of throwing filesystem
    // errors out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void ScratchDirectory::writeFile(const std::string& name, const std::string& content) const {
    std::ofstream out(file(name), std::ios::binary);
    out << content;
}

std::vector<std::string> ScratchDirectory::names(const std::string& subdirectory) const {
    std::vector<std::string> found;
    const std::string where = subdirectory.empty() ? path_ : file(subdirectory);
    for (const auto& entry : std::filesystem::directory_iterator(where))
        found.push_back(entry.path().filename().string());
    // The iterator's order is unspecified, so sorting gives tests a fixed list to compare.
    std::sort(found.begin(), found.end());
    return found;
}
