// The compressed tablebase file: a signed header with a block index and a
// per-file canonical Huffman code over literals and matches, then the table
// cut into blocks of 8,192 bytes, each compressed on its own.
// openCompressedTable reads and checks the header; decodeBlock turns one
// block back into table bytes through the shared DecodeContext.
#pragma once

#include <cstdint>

#include "platform/table_file.h"

// Kinds of failure of openCompressedTable (the low byte of its error code).
constexpr int32_t TableReadError = 2;
constexpr int32_t TableOutOfMemory = 5;
constexpr int32_t TableBroken = 6;

constexpr int32_t MatchDistances = 24;
constexpr int32_t MainSymbols = 1024;
constexpr int32_t MainLookupBits = 13;
constexpr uint32_t MaxBlockBytes = 8192;
// Output buffers of decodeBlock hold a block and this much slack.
constexpr uint32_t BlockSlackBytes = 36;

// A canonical prefix code: an L-bit direct table for the codes of up to L
// bits, and first codes per length for the longer ones.
struct SymbolTable {
    int32_t lookupBits;
    // Every lookup yields this symbol without consuming bits (a code with
    // no symbol, or with one symbol of length 1); -1 for a real code.
    int32_t onlySymbol;
    // symbol * 32 + length, or LongCode where a longer code starts.
    uint16_t direct[1 << MainLookupBits];
    uint32_t firstCode[32];               // code of the first symbol of each length
    uint16_t lengthCount[32];             // symbols of each length
    uint16_t lengthStart[32];             // their first place in bySymbolOrder
    uint16_t bySymbolOrder[MainSymbols];  // used symbols by length, then number
};

struct BlockDecoder {
    int32_t blockBits;
    uint32_t blockSize;
    uint32_t blockCount;
    uint32_t lastBlockSize;
    uint64_t* blockStart;  // blockCount + 1 file offsets
    uint32_t distance[MatchDistances];
    SymbolTable symbols;
};

// The decoded size of block k (below blockCount): the last block may be
// shorter.
inline uint32_t blockBytes(const BlockDecoder& decoder, uint32_t k) {
    return k + 1 == decoder.blockCount ? decoder.lastBlockSize : decoder.blockSize;
}

// The working area every decode shares: one block's compressed bytes and
// slack for the bit reader's look-ahead.
struct DecodeContext {
    uint8_t input[MaxBlockBytes + 8];
};

// Reads and checks the header and block index of the file (read position at
// its start) and builds its decoder. Returns 0 and sets decoder, or an error
// code whose low byte is TableReadError, TableOutOfMemory or TableBroken.
int32_t openCompressedTable(TableFile* file, BlockDecoder*& decoder);
void freeBlockDecoder(BlockDecoder* decoder);

// The table bytes held by the file: every block but the last is full.
uint64_t decodedTableBytes(const BlockDecoder& decoder);

// Fills output (at least MaxBlockBytes + BlockSlackBytes bytes) with the
// bytes of block k; false when the block cannot be read or does not decode.
bool decodeBlock(const BlockDecoder& decoder, TableFile* file, uint32_t k, DecodeContext& context,
                 uint8_t* output);

// The file's checksum: the reflected CRC over 0xEDB88320 with the register
// starting at 0 and no final inversion.
uint32_t tableChecksum(const uint8_t* bytes, uint64_t count);

// The 64 bytes every compressed file starts with.
extern const uint8_t compressedTableSignature[64];
