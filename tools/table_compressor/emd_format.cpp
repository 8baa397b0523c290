/*
 * Computes the header checksum one byte at a time, using a 256-entry table built on the first call
 * and kept for later ones.
 */
#include "emd_format.h"

#include <array>

namespace emd {

namespace {

std::array<uint32_t, 256> buildCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        // Entry i is what eight single-bit steps make of a register holding i, so headerCrc needs
        // one lookup per byte.
        table[i] = value;
    }
    return table;
}

}  // namespace

uint32_t headerCrc(std::span<const uint8_t> bytes) {
    static const std::array<uint32_t, 256> table = buildCrcTable();
    uint32_t crc = 0;
    for (uint8_t byte : bytes) crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    return crc;
}

}  // namespace emd
