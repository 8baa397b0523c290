// A second, deliberately plain reading of the compressed table format for
// the tests: bit by bit, with every size, distance and code checked, and a
// count of the features a file uses so that a test can tell that a case
// really exercised them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct EmdFeatures {
    int blockBits = 0;
    size_t blocks = 0;
    size_t storedBlocks = 0;
    size_t literals = 0;
    size_t matches = 0;
    size_t overlappingMatches = 0;  // distance below length
    size_t longestMatch = 0;
    bool allLengthsZero = false;  // the one-bit form of the code lengths
    size_t lengthRuns = 0;        // runs in the coded form of the code lengths
    size_t longLengthRuns = 0;    // runs with a count of 32 or more
    size_t usedSymbols = 0;
    uint32_t distances[24] = {};
};

struct EmdContents {
    std::vector<uint8_t> table;
    EmdFeatures features;
};

// The table a file holds, or nothing with the reason in error.
std::optional<EmdContents> readEmd(std::span<const uint8_t> file, std::string* error);

// The header checksum computed bit by bit (no table).
uint32_t bitwiseHeaderCrc(std::span<const uint8_t> bytes);
