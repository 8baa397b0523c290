// Small helpers shared by the fuzz targets: the input as text and as lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace fuzz {

inline std::string text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// The input split at line feeds, without them; NUL bytes end a line's text
// as they would for a C string read from a pipe.
inline std::vector<std::string> lines(const uint8_t* data, size_t size) {
    std::vector<std::string> result(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            result.emplace_back();
        } else {
            result.back() += static_cast<char>(data[i]);
        }
    }
    for (std::string& line : result) line = line.c_str();
    return result;
}

// Ends the run with a message that the fuzzer reports as a crash.
[[noreturn]] inline void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "fuzz check failed: %s: %s\n", what, detail.c_str());
    std::abort();
}

}  // namespace fuzz
