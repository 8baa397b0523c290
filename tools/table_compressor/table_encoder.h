// Writes a table in the compressed block format of ".emd" files: the table
// is cut into blocks of 2^blockBits bytes, every block is coded on its own
// with literals and matches at 24 distances chosen for the file, under one
// prefix code for the whole file; a block that does not get smaller is
// stored as it is.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "emd_format.h"

namespace emd {

struct EncoderOptions {
    // log2 of the block size; the engine reads only 13 (8,192-byte blocks).
    int blockBits = 13;
    // The match distances to use; chosen from the data when not given. Each
    // must be between 1 and 2^blockBits - 1.
    std::optional<std::array<uint32_t, DistanceCount>> distances;
    // Store every block uncompressed.
    bool storeOnly = false;
    // Threads that code blocks side by side; the file does not depend on it.
    int threads = 1;
};

// The whole compressed file for the given table bytes. Throws
// std::invalid_argument for an empty table or options out of range.
std::vector<uint8_t> encodeTable(std::span<const uint8_t> table,
                                 const EncoderOptions& options = {});

// The distances the encoder would choose for a table: the ones at which the
// data repeats most often, each adding the most matches the earlier ones do
// not already give.
std::array<uint32_t, DistanceCount> chooseDistances(std::span<const uint8_t> table, int blockBits);

}  // namespace emd
