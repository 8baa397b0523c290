// tbcompress: writes a table file in the compressed block format.
//   tbcompress [--block-bits N] [--store] TABLE OUTPUT
// The engine reads compressed tables named after the plain ones with ".emd"
// appended (kqk.nbw becomes kqk.nbw.emd) and only with 8,192-byte blocks
// (the default, --block-bits 13).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "table_encoder.h"

namespace {

// Returns 2 for main to pass on, so that a bad command line can be told from the 1 that file and
// encoding failures give.
int usage() {
    std::cerr << "usage: tbcompress [--block-bits N] [--store] TABLE OUTPUT\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    emd::EncoderOptions options;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--store") {
            options.storeOnly = true;
        } else if (argument == "--block-bits" && i + 1 < argc) {
            char* end = nullptr;
            long bits = std::strtol(argv[++i], &end, 10);
            // The end pointer catches trailing characters as in 13x; an empty value parses as 0
            // and falls below 2, and a number too big for long is clamped to the largest long and
            // fails the upper bound.
            if (*end != '\0' || bits < 2 || bits > emd::MaxBlockBits) return usage();
            options.blockBits = static_cast<int>(bits);
        } else if (!argument.empty() && argument[0] == '-') {
            return usage();
        } else {
            files.push_back(argument);
        }
    }
    if (files.size() != 2) return usage();

    std::ifstream in(files[0], std::ios::binary);
    if (!in) {
        std::cerr << "tbcompress: cannot open " << files[0] << "\n";
        return 1;
    }
    // The extra parentheses keep this from being read as a function declaration; stream buffer
    // iterators take raw bytes and skip no white space.
    std::vector<uint8_t> table((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    if (in.bad()) {
        std::cerr << "tbcompress: cannot read " << files[0] << "\n";
        return 1;
    }
    std::vector<uint8_t> file;
    try {
        file = emd::encodeTable(table, options);
    } catch (const std::invalid_argument& error) {
        std::cerr << "tbcompress: " << files[0] << ": " << error.what() << "\n";
        return 1;
    }
    // Opened only after encoding has succeeded, so a refused table leaves an existing output file
    // as it was.
    std::ofstream out(files[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    // Closing flushes what is still buffered, so a write that fails this late shows in the test
    // below, as does a failed open.
    out.close();
    if (!out) {
        std::cerr << "tbcompress: cannot write " << files[1] << "\n";
        std::remove(files[1].c_str());
        return 1;
    }
    std::printf("%s: %zu bytes -> %s: %zu bytes\n", files[0].c_str(), table.size(),
                files[1].c_str(), file.size());
    return 0;
}
