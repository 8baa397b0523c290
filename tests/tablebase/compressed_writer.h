// A second, independent writer of the compressed table format for the
// tests: plain enough to check by eye, and with knobs to write the odd and
// the broken files the decoder must cope with.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct CompressedTableRecipe {
    std::vector<uint8_t> data;  // the table bytes
    int32_t blockBits = 13;
    std::array<uint32_t, 24> distances{1,  2,  3,  4,  5,  6,   7,   8,   9,    10,   12,   16,
                                       24, 32, 48, 64, 96, 128, 256, 512, 1024, 2048, 4096, 8000};
    bool useMatches = true;  // literals only when false
    bool storeAll = false;   // every block stored as it is
    // Write the main code lengths in the one-bit "all zero" form (every
    // block then decodes to zeros; data must be all zeros).
    bool allZeroLengths = false;
    // With allZeroLengths: a table of this many zero bytes, written without
    // building it (data is not used).
    uint64_t zeroBytes = 0;
    // Replaces the main code lengths as written (tokens are still coded
    // with the right code, so the file lies about its code).
    std::vector<uint8_t> writtenLengths;
};

// The whole file.
std::string writeCompressedTable(const CompressedTableRecipe& recipe);

// Where the parts of a written file lie.
struct CompressedTableLayout {
    uint32_t headerBytes;  // J
    uint32_t blockCount;
    uint32_t areaOne;  // offset of the first bit area
    uint32_t areaTwo;  // offset of the code lengths
};
CompressedTableLayout layoutOf(const std::string& file);

// Recomputes the checksum of a header that a test changed.
void resealHeader(std::string& file);

// The checksum of the format, computed bit by bit.
uint32_t referenceChecksum(const uint8_t* bytes, size_t count);
