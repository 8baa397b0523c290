// The game-file reader: any file is read to its end in a bounded number of
// steps, and every move text it hands out fits its buffer.
#include <cstdio>
#include <cstring>

#include "book/game_file_reader.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (file == nullptr) return 0;
    char move[gameTokenSize];
    // Every call consumes at least one byte or reaches the end.
    for (size_t calls = 0; readGameMove(file, move) == 0; ++calls) {
        if (std::strlen(move) >= gameTokenSize) fuzz::fail("move text overran", move);
        if (calls > size + 1) fuzz::fail("the reader does not advance", std::to_string(calls));
    }
    std::fclose(file);
    return 0;
}
