// Canonical prefix codes as the compressed table format defines them: code
// lengths from symbol frequencies (limited to a maximum length), and the
// codes those lengths stand for.
#pragma once

#include <cstdint>
#include <vector>

#include "bit_writer.h"

namespace emd {

struct PrefixCode {
    std::vector<int> lengths;     // per symbol, 0 for an unused symbol
    std::vector<uint32_t> codes;  // per symbol, valid where the length is not 0
    // True when at most one symbol is used: the reader then takes that symbol
    // without reading any bits, so nothing is written for it.
    bool silent = false;

    void put(BitWriter& out, int symbol) const {
        if (!silent) out.write(codes[symbol], lengths[symbol]);
    }
    // Bits a symbol costs in the stream.
    int cost(int symbol) const { return silent ? 0 : lengths[symbol]; }
};

// A complete code for the symbols whose frequency is not 0, no length above
// maxLength. A single used symbol gets length 1 (the only form the reader
// accepts for it); no used symbol gives all lengths 0.
PrefixCode buildPrefixCode(const std::vector<uint64_t>& frequencies, int maxLength);

// The canonical codes of a set of lengths: symbols ordered by length, then by
// number; each code is the previous one plus one, shifted left as the length
// grows.
std::vector<uint32_t> canonicalCodes(const std::vector<int>& lengths);

}  // namespace emd
