/*
 * Expands a compressed table file one block at a time. openCompressedTable checks the header, sums
 * the stored block sizes into file offsets and builds the symbol table by way of readCodeLengths
 * and buildSymbolTable. decodeBlock then needs only that decoder and the file: it reads one block
 * into the shared context and replays its literals and back references, taking bits through
 * BitReader and symbols through decodeSymbol. Decoding leaves the decoder unchanged and matches
 * stay inside their block, so blocks can be decoded in any order.
 */
#include "tablebase/compressed_table.h"

#include <cstdlib>
#include <cstring>

const uint8_t compressedTableSignature[64] =
    "Compressed by DATACOMP v 1.0 (c) 1991--1998 Morten Ilvesky\r\n\0\0";

namespace {

constexpr uint32_t HeaderFixedBytes = 80;
constexpr uint32_t MinimumHeaderBytes = 84;
constexpr uint8_t FixedMarker[4] = {0x00, 0x40, 0x01, 0xF5};
// Cannot be mistaken for a real entry, the largest of which is 1023 * 32 + 13 = 32749.
constexpr uint16_t LongCode = 0xFFFF;
constexpr int32_t MaxCodeLength = 31;
// Code-length section: the symbols of the two small codes that carry the
// lengths of a large alphabet.
constexpr int32_t ShortFormLimit = 128;
constexpr int32_t LengthCodeSymbols = 64;
constexpr int32_t LengthLookupBits = 8;

uint32_t bigEndian32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) << 24 | static_cast<uint32_t>(at[1]) << 16 |
           static_cast<uint32_t>(at[2]) << 8 | at[3];
}

// Reads numbers of up to 16 bits, most significant bit first, from a byte
// area; bytes past its end read as zeros, and overrun tells whether more
// bits were taken than the area holds.
class BitReader {
  public:
    BitReader(const uint8_t* bytes, uint64_t size, uint64_t start)
        : bytes_(bytes), size_(size), next_(start + 4), start_(start) {
        buffer_ = static_cast<uint32_t>(byteAt(start)) << 24 | byteAt(start + 1) << 16 |
                  byteAt(start + 2) << 8 | byteAt(start + 3);
    }

    // At most 16 bits are sure to be in the buffer, so a longer number is read in two parts, the
    // high one in its own statement to fix the order. Zero is handled apart because a shift by 32
    // is undefined.
    uint32_t read(int32_t k) {
        if (k == 0) return 0;
        if (k > 16) {
            const uint32_t high = read(16);
            return high << (k - 16) | read(k - 16);
        }
        const uint32_t result = buffer_ >> (32 - k);
        skip(k);
        return result;
    }
    // k must be 1 to 16; the bits stay in the buffer until skip takes them.
    uint32_t peek(int32_t k) const { return buffer_ >> (32 - k); }
    void skip(int32_t k) {
        if (k == 0) return;
        buffer_ <<= k;
        spare_ -= k;
        consumed_ += static_cast<uint64_t>(k);
        // Keeps at least 16 unread bits in the buffer. With spare_ at 3, skipping 10 gives -7: 9
        // bits are left, and the next 16 go in directly below them, shifted left by 7.
        if (spare_ <= 0) {
            const uint32_t word = static_cast<uint32_t>(byteAt(next_)) << 8 | byteAt(next_ + 1);
            buffer_ |= word << -spare_;
            next_ += 2;
            spare_ += 16;
        }
    }
    bool overrun() const { return consumed_ > (size_ - start_) * 8; }

  private:
    uint32_t byteAt(uint64_t at) const { return at < size_ ? bytes_[at] : 0; }

    const uint8_t* bytes_;
    uint64_t size_;
    uint64_t next_;
    uint64_t start_;
    uint32_t buffer_ = 0;
    int32_t spare_ = 16;
    uint64_t consumed_ = 0;
};

// Builds the table of a code given by its lengths; false when the lengths
// do not make a complete prefix code.
bool buildSymbolTable(const uint8_t* lengths, int32_t n, int32_t lookupBits, SymbolTable& table) {
    table.lookupBits = lookupBits;
    table.onlySymbol = -1;
    uint32_t count[MaxCodeLength + 1] = {};
    int32_t used = 0, lastUsed = 0;
    for (int32_t s = 0; s < n; ++s) {
        if (lengths[s] > MaxCodeLength) return false;
        ++count[lengths[s]];
        if (lengths[s] != 0) {
            ++used;
            lastUsed = s;
        }
    }
    if (used == 0) {
        table.onlySymbol = 0;
        return true;
    }
    // The completeness check below would refuse a lone code of length 1, so it is accepted here.
    if (used == 1) {
        if (lengths[lastUsed] != 1) return false;
        table.onlySymbol = lastUsed;
        return true;
    }
    // Works from the longest length down, two codes of one length filling one place of the next
    // shorter. Lengths 1, 2, 2 give 2 / 2 = 1, then (1 + 1) / 2 = 1, which is complete; 2, 2 alone
    // leave an odd 1 at length 1.
    uint32_t carry = 0;
    for (int32_t length = MaxCodeLength; length >= 1; --length) {
        carry += count[length];
        if (carry % 2 != 0) return false;
        carry /= 2;
    }
    if (carry != 1) return false;

    // Canonical codes: by length, then by symbol number, each the previous
    // one plus one, shifted left as the length grows.
    uint32_t code = 0;
    uint16_t start = 0;
    for (int32_t length = 1; length <= MaxCodeLength; ++length) {
        // For lengths 1, 2, 2 the first code of length 2 is (0 + 1) << 1 = 2, giving the codes 0,
        // 10 and 11. count[0] stays out because symbols of length 0 have no code.
        if (length > 1) code = (code + count[length - 1]) << 1;
        table.firstCode[length] = code;
        table.lengthCount[length] = static_cast<uint16_t>(count[length]);
        table.lengthStart[length] = start;
        start = static_cast<uint16_t>(start + count[length]);
    }
    uint16_t filled[MaxCodeLength + 1] = {};
    const uint32_t directSize = 1u << lookupBits;
    for (uint32_t v = 0; v < directSize; ++v) table.direct[v] = LongCode;
    for (int32_t s = 0; s < n; ++s) {
        const int32_t length = lengths[s];
        if (length == 0) continue;
        const uint32_t rank = filled[length]++;
        table.bySymbolOrder[table.lengthStart[length] + rank] = static_cast<uint16_t>(s);
        if (length > lookupBits) continue;
        const uint32_t symbolCode = table.firstCode[length] + rank;
        // A short code owns every table index that begins with it: with 8 lookup bits, code 5 of
        // length 6 fills indexes 20 to 23.
        const uint32_t first = symbolCode << (lookupBits - length);
        const uint32_t last = first + (1u << (lookupBits - length));
        for (uint32_t v = first; v < last; ++v)
            table.direct[v] = static_cast<uint16_t>(s * 32 + length);
    }
    return true;
}

// The next symbol, or -1 when the bits lead to no code.
int32_t decodeSymbol(const SymbolTable& table, BitReader& reader) {
    if (table.onlySymbol >= 0) return table.onlySymbol;
    const uint32_t prefix = reader.peek(table.lookupBits);
    const uint16_t entry = table.direct[prefix];
    if (entry != LongCode) {
        reader.skip(entry & 31);
        return entry >> 5;
    }
    reader.skip(table.lookupBits);
    uint32_t code = prefix;
    for (int32_t length = table.lookupBits + 1; length <= MaxCodeLength; ++length) {
        code = code << 1 | reader.read(1);
        // Shorter codes are already ruled out, and prefixes of longer codes lie at or beyond
        // firstCode + lengthCount, so one comparison decides whether the code ends at this length.
        const uint32_t offset = code - table.firstCode[length];
        if (offset < table.lengthCount[length])
            return table.bySymbolOrder[table.lengthStart[length] + offset];
    }
    return -1;
}

// Code lengths of n symbols: all zero, or n <= 128 numbers of a given width
// with runs of zeros, or (more symbols) lengths and runs coded with two small
// codes whose own lengths come first in the short form.
bool readCodeLengths(BitReader& reader, int32_t n, uint8_t* lengths) {
    std::memset(lengths, 0, static_cast<size_t>(n));
    if (reader.read(1) == 1) return true;
    if (n <= ShortFormLimit) {
        const int32_t width = static_cast<int32_t>(reader.read(5));
        if (width == 0 || width > 16) return false;
        for (int32_t i = 0; i < n;) {
            const uint32_t length = reader.read(width);
            if (length > 255) return false;
            lengths[i++] = static_cast<uint8_t>(length);
            if (length != 0) continue;
            // A zero length is followed by the number of further zeros: 0 and then 5 stand for six
            // unused symbols.
            const int32_t zeros = static_cast<int32_t>(reader.read(4));
            if (i + zeros > n) return false;
            i += zeros;
        }
        return !reader.overrun();
    }
    uint8_t lengthCodes[ShortFormLimit];
    // Recurses only once, since 128 symbols take the short form. The first 64 lengths belong to
    // the value code and the last 64 to the run code.
    if (!readCodeLengths(reader, ShortFormLimit, lengthCodes)) return false;
    SymbolTable valueCode, runCode;
    if (!buildSymbolTable(lengthCodes, LengthCodeSymbols, LengthLookupBits, valueCode) ||
        !buildSymbolTable(lengthCodes + LengthCodeSymbols, LengthCodeSymbols, LengthLookupBits,
                          runCode))
        return false;
    for (int32_t i = 0; i < n;) {
        const int32_t s = decodeSymbol(valueCode, reader);
        if (s < 0 || reader.overrun()) return false;
        // A value below 32 is one length; from 32 up it is a run of the length s - 32, its count
        // coded next.
        if (s < 32) {
            lengths[i++] = static_cast<uint8_t>(s);
            continue;
        }
        const int32_t t = decodeSymbol(runCode, reader);
        if (t < 0) return false;
        uint64_t run = static_cast<uint64_t>(t);
        if (t >= 32) {
            const int32_t e = t - 32;
            // Continues where the direct values 0 to 31 end: t = 32 gives 1 + 0 + 31 = 32, and t =
            // 34 reads 2 bits for 35 to 38. The sum can exceed 32 bits, hence the 64-bit type.
            run = (uint64_t{1} << e) + reader.read(e) + 31;
        }
        // Tested before writing, so a run cannot pass the end of lengths; the 2 is there because
        // the shortest run is two symbols.
        if (static_cast<uint64_t>(i) + run + 2 > static_cast<uint64_t>(n)) return false;
        for (uint64_t r = 0; r < run + 2; ++r) lengths[i++] = static_cast<uint8_t>(s - 32);
    }
    return !reader.overrun();
}

// The bytes of the bit areas and the checksum a header of n blocks with
// b-bit numbers needs after its fixed part and block records.
uint64_t bitAreaOneBytes(uint32_t b, uint32_t n) {
    // The n + 25 numbers are n compressed block sizes, the size of the last block and 24
    // distances. For b = 13 and n = 2 that is 351 bits, rounded up to 44 bytes.
    return (static_cast<uint64_t>(b) * (static_cast<uint64_t>(n) + 25) + 7) / 8;
}

}  // namespace

uint32_t tableChecksum(const uint8_t* bytes, uint64_t count) {
    static uint32_t table[256];
    static bool built = false;
    if (!built) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t value = i;
            for (int32_t bitNumber = 0; bitNumber < 8; ++bitNumber)
                value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
            table[i] = value;
        }
        built = true;
    }
    uint32_t crc = 0;
    for (uint64_t i = 0; i < count; ++i) crc = table[(crc ^ bytes[i]) & 255] ^ (crc >> 8);
    return crc;
}

int32_t openCompressedTable(TableFile* file, BlockDecoder*& decoder) {
    decoder = nullptr;
    const int64_t fileSize = tableFileSize(file);
    if (fileSize < 0 || !seekTableFile(file, 0)) return TableReadError;
    uint8_t fixed[HeaderFixedBytes];
    bool failed = false;
    if (readTableFile(file, fixed, sizeof fixed, failed) != sizeof fixed) return TableReadError;
    if (std::memcmp(fixed, compressedTableSignature, 64) != 0) return TableReadError;

    const uint32_t headerBytes = bigEndian32(fixed + 64);
    const uint32_t b = fixed[70];
    const uint32_t distances = fixed[71];
    const uint32_t n = bigEndian32(fixed + 72);
    if (b > 16 || headerBytes < MinimumHeaderBytes) return TableBroken;
    if (distances != MatchDistances) return TableBroken;
    if (std::memcmp(fixed + 76, FixedMarker, 4) != 0) return TableBroken;
    // The header must hold the block records, the first bit area and the
    // checksum; a table has at least one block.
    const uint64_t areaOne = HeaderFixedBytes + uint64_t{8} * n;
    // Also guarantees that both bit readers below start no later than the end of their area, so
    // the subtraction in overrun cannot wrap.
    if (n == 0 || areaOne + bitAreaOneBytes(b, n) + 4 > headerBytes) return TableBroken;
    // Limits the allocation below to the size of the file, whatever length the header claims.
    if (headerBytes > static_cast<uint64_t>(fileSize)) return TableReadError;

    uint8_t* header = static_cast<uint8_t*>(std::malloc(headerBytes));
    if (header == nullptr) return TableOutOfMemory;
    std::memcpy(header, fixed, sizeof fixed);
    const size_t rest = headerBytes - HeaderFixedBytes;
    if (readTableFile(file, header + HeaderFixedBytes, rest, failed) != rest) {
        std::free(header);
        return TableReadError;
    }
    int32_t result = 0;
    BlockDecoder* built = nullptr;
    uint8_t* lengths = nullptr;
    if (tableChecksum(header, headerBytes - 4) != bigEndian32(header + headerBytes - 4)) {
        result = TableBroken;
    } else {
        // Zeroed memory leaves blockStart null until it is allocated, so freeBlockDecoder can
        // release a decoder at any stage.
        built = static_cast<BlockDecoder*>(std::calloc(1, sizeof(BlockDecoder)));
        lengths = static_cast<uint8_t*>(std::malloc(MainSymbols));
        if (built != nullptr)
            built->blockStart = static_cast<uint64_t*>(std::malloc(sizeof(uint64_t) * (n + 1ull)));
        if (built == nullptr || built->blockStart == nullptr || lengths == nullptr)
            result = TableOutOfMemory;
    }
    if (result == 0) {
        built->blockBits = static_cast<int32_t>(b);
        built->blockSize = 1u << b;
        built->blockCount = n;
        const uint64_t areaEnd = headerBytes - 4;
        BitReader areaReader(header, areaEnd, areaOne);
        // The blocks follow the header without gaps, so their offsets are running sums; the extra
        // last offset gives the final block its size by subtraction too.
        uint64_t start = headerBytes;
        for (uint32_t k = 0; k < n; ++k) {
            uint32_t size = areaReader.read(static_cast<int32_t>(b));
            // A full size does not fit in b bits and is stored as 0: 13 bits reach 8191, so 8192
            // becomes 0.
            if (size == 0) size = built->blockSize;
            built->blockStart[k] = start;
            start += size;
        }
        built->blockStart[n] = start;
        built->lastBlockSize = areaReader.read(static_cast<int32_t>(b));
        if (built->lastBlockSize == 0) built->lastBlockSize = built->blockSize;
        for (uint32_t& distance : built->distance)
            distance = areaReader.read(static_cast<int32_t>(b));

        // The code lengths begin on the byte boundary after the first area, which is why a second
        // reader is used.
        BitReader codeReader(header, areaEnd, areaOne + bitAreaOneBytes(b, n));
        if (!readCodeLengths(codeReader, MainSymbols, lengths) ||
            !buildSymbolTable(lengths, MainSymbols, MainLookupBits, built->symbols))
            result = TableBroken;
        // A file cut short ends before its last block does.
        else if (start > static_cast<uint64_t>(fileSize))
            result = TableBroken;
    }
    std::free(lengths);
    std::free(header);
    if (result != 0) {
        freeBlockDecoder(built);
        return result;
    }
    decoder = built;
    return 0;
}

void freeBlockDecoder(BlockDecoder* decoder) {
    if (decoder == nullptr) return;
    std::free(decoder->blockStart);
    std::free(decoder);
}

// Three blocks of 8,192 bytes with a last block of 100 give 2 * 8192 + 100 = 16,484.
uint64_t decodedTableBytes(const BlockDecoder& decoder) {
    return static_cast<uint64_t>(decoder.blockCount - 1) * decoder.blockSize +
           decoder.lastBlockSize;
}

bool decodeBlock(const BlockDecoder& decoder, TableFile* file, uint32_t k, DecodeContext& context,
                 uint8_t* output) {
    if (k >= decoder.blockCount) return false;
    const uint32_t outputSize = blockBytes(decoder, k);
    const uint64_t compressedSize = decoder.blockStart[k + 1] - decoder.blockStart[k];
    // The header may declare blocks of up to 65,536 bytes, so both sizes are held against the
    // fixed buffers before anything is read.
    if (compressedSize > MaxBlockBytes || outputSize > MaxBlockBytes) return false;
    bool failed = false;
    if (!seekTableFile(file, decoder.blockStart[k]) ||
        readTableFile(file, context.input, compressedSize, failed) != compressedSize)
        return false;
    // Equal sizes mark a block stored without compression.
    if (compressedSize == outputSize) {
        std::memcpy(output, context.input, outputSize);
        return true;
    }
    BitReader reader(context.input, compressedSize, 0);
    uint32_t at = 0;
    while (at < outputSize) {
        const int32_t s = decodeSymbol(decoder.symbols, reader);
        if (s < 0 || reader.overrun()) return false;
        if (s < 256) {
            output[at++] = static_cast<uint8_t>(s);
            continue;
        }
        // The symbols from 256 up combine 24 distances with 32 length classes: s = 300 gives t =
        // 44, so distance[1], c = 12 and a length of 13.
        const int32_t t = s - 256;
        const uint32_t distance = decoder.distance[t / 32];
        const int32_t c = t % 32;
        uint32_t length = static_cast<uint32_t>(c) + 1;
        // Longer classes carry on from length 15 with extra bits: c = 15 reads one bit for 16 or
        // 17, c = 16 two bits for 18 to 21.
        if (c >= 15) {
            const int32_t e = c - 14;
            length = (1u << e) + reader.read(e) + 14;
        }
        // A match may only reach back to bytes already written in this block.
        if (distance == 0 || distance > at) return false;
        const uint32_t end = length < outputSize - at ? at + length : outputSize;
        // Copies byte by byte because source and target may overlap: distance 1 repeats the
        // previous byte for the whole length.
        for (; at < end; ++at) output[at] = output[at - distance];
    }
    // Covers the extra length bits of a final match, which are taken after the test inside the
    // loop.
    return !reader.overrun();
}
