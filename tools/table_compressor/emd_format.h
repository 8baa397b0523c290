// The layout constants of the compressed table format (".emd" files) and its
// checksum, shared by the writer and by the tests that read files back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace emd {

// The 64 bytes every file starts with: a 60-character text and four zeros.
inline constexpr char Signature[64] =
    "Compressed by DATACOMP v 1.0 (c) 1991--1998 Morten Ilvesky\r\n\0\0\0";
inline constexpr size_t SignatureSize = 64;

// The fixed bytes at offset 76 and the block records after the header.
inline constexpr uint8_t Magic[4] = {0x00, 0x40, 0x01, 0xF5};
inline constexpr size_t BlockRecordsOffset = 80;  // n records of 8 bytes, not read
inline constexpr size_t BlockRecordSize = 8;

inline constexpr int DistanceCount = 24;
inline constexpr int MaxBlockBits = 16;

// The block code: 256 literals, then 24 distances x 32 length codes.
inline constexpr int LiteralCount = 256;
inline constexpr int LengthCodes = 32;
inline constexpr int SymbolCount = LiteralCount + DistanceCount * LengthCodes;
// The code-length section's two meta alphabets of 64 symbols each.
inline constexpr int MetaSymbols = 64;
// Runs in the code-length section cover at least this many lengths.
inline constexpr int MinRun = 2;

// The reflected CRC over 0xEDB88320 the header carries: the register starts
// at 0 and is not inverted at the end.
uint32_t headerCrc(std::span<const uint8_t> bytes);

// Length code c (0..31) of a match: the first length it stands for and the
// number of extra bits read after the symbol.
inline constexpr int lengthBase(int code) {
    return code < 15 ? code + 1 : (1 << (code - 14)) + 14;
}
inline constexpr int lengthExtraBits(int code) {
    return code < 15 ? 0 : code - 14;
}

}  // namespace emd
