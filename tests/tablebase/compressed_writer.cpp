/*
 * Builds a whole compressed table file in memory. The data is cut into blocks, each block becomes
 * literals and matches, and the symbol counts of all blocks together give one Huffman code, with
 * which a second pass writes the bits. The last stage puts the header in front: block sizes, match
 * distances, code lengths and a checksum. Reading the layout back and resealing the checksum work
 * on the finished string, so a test can damage a chosen part and still get past the checksum.
 */
#include "compressed_writer.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <queue>
#include <stdexcept>

namespace {

// Sixty characters including the line end. The assembly copies exactly 60, leaving out the
// terminating null, because all later header offsets are fixed.
const char signatureText[] = "Compressed by DATACOMP v 1.0 (c) 1991--1998 Morten Ilvesky\r\n";

// Fills each byte from its highest bit down: write(5, 3) on an empty writer gives the byte 0xA0.
// Writing zero bits adds nothing, which lone symbols and tokens without extra bits rely on. Unused
// low bits of the last byte stay zero.
class BitWriter {
  public:
    void write(uint32_t value, int32_t bits) {
        for (int32_t i = bits - 1; i >= 0; --i) {
            if (used_ % 8 == 0) bytes_.push_back(0);
            if (value >> i & 1) bytes_.back() |= static_cast<uint8_t>(0x80 >> (used_ % 8));
            ++used_;
        }
    }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

  private:
    std::vector<uint8_t> bytes_;
    uint64_t used_ = 0;
};

// Huffman code lengths for the symbol counts; a lone used symbol gets
// length 1 (the format then spends no bits on it).
std::vector<uint8_t> huffmanLengths(const std::vector<uint64_t>& counts) {
    std::vector<uint8_t> lengths(counts.size(), 0);
    using Node = std::pair<uint64_t, int32_t>;  // weight, node
    // Smallest weight first; equal weights are ordered by node number, so the same counts always
    // give the same lengths.
    std::priority_queue<Node, std::vector<Node>, std::greater<Node>> queue;
    // Nodes below counts.size() are the symbols, later ones are joined pairs; -1 marks a node
    // without a parent.
    std::vector<int32_t> parent;
    for (size_t s = 0; s < counts.size(); ++s) {
        parent.push_back(-1);
        if (counts[s] > 0) queue.push({counts[s], static_cast<int32_t>(s)});
    }
    // A lone symbol would be its own root with depth 0 and look unused, hence the fixed length 1.
    if (queue.size() == 1) {
        lengths[queue.top().second] = 1;
        return lengths;
    }
    // Joins the two lightest nodes until one root is left. Counts 5, 2, 1 join 1 and 2 into 3,
    // then 3 and 5, giving the lengths 1, 2, 2.
    while (queue.size() > 1) {
        const Node a = queue.top();
        queue.pop();
        const Node b = queue.top();
        queue.pop();
        const int32_t joined = static_cast<int32_t>(parent.size());
        parent.push_back(-1);
        parent[a.second] = parent[b.second] = joined;
        queue.push({a.first + b.first, joined});
    }
    for (size_t s = 0; s < counts.size(); ++s) {
        if (counts[s] == 0) continue;
        int32_t depth = 0;
        for (int32_t n = static_cast<int32_t>(s); parent[n] >= 0; n = parent[n]) ++depth;
        // canonicalCodes assigns codes only up to length 31, so a longer one would silently be
        // left without a code.
        if (depth > 31) throw std::runtime_error("code too long");
        lengths[s] = static_cast<uint8_t>(depth);
    }
    return lengths;
}

// Canonical codes of the lengths: (code, length); length 0 for a symbol
// that costs no bits (a lone symbol) or is not used.
std::vector<std::pair<uint32_t, int32_t>> canonicalCodes(const std::vector<uint8_t>& lengths) {
    std::vector<std::pair<uint32_t, int32_t>> codes(lengths.size(), {0, 0});
    const auto used = std::count_if(lengths.begin(), lengths.end(), [](uint8_t l) { return l; });
    if (used < 2) return codes;
    uint32_t code = 0;
    // Shorter codes come first, and within a length they follow symbol order. Lengths 1, 2, 2 give
    // the codes 0, 10 and 11: after the first code the counter is 1, and the shift makes it 2.
    for (int32_t length = 1; length <= 31; ++length) {
        for (size_t s = 0; s < lengths.size(); ++s)
            if (lengths[s] == length) codes[s] = {code++, length};
        code <<= 1;
    }
    return codes;
}

// Writes a single 1 bit if all lengths are zero. Otherwise come a 0 bit, five bits with the width
// of a length, and the lengths at that width; a longest length of 5 needs width 3. The list must
// not be empty.
void writeShortForm(BitWriter& out, const std::vector<uint8_t>& lengths) {
    const uint8_t longest = *std::max_element(lengths.begin(), lengths.end());
    if (longest == 0) {
        out.write(1, 1);
        return;
    }
    out.write(0, 1);
    int32_t width = 1;
    while ((1u << width) <= longest) ++width;
    out.write(static_cast<uint32_t>(width), 5);
    for (size_t i = 0; i < lengths.size();) {
        out.write(lengths[i], width);
        if (lengths[i++] != 0) continue;
        // After a zero, four bits tell how many more zeros follow, at most 15. Twenty zeros thus
        // become 0 with 15, then 0 with 3.
        uint32_t zeros = 0;
        while (zeros < 15 && i < lengths.size() && lengths[i] == 0) ++zeros, ++i;
        out.write(zeros, 4);
    }
}

// The long form: each length, or a run of one length, coded with two small
// codes whose lengths come first in the short form.
void writeLongForm(BitWriter& out, const std::vector<uint8_t>& lengths) {
    struct Step {
        int32_t value;  // the length, or for a run 32 + the length
        // Stays -1 for a length that stands alone; then no run code is written.
        int32_t runSymbol;
        uint32_t extra;
        int32_t extraBits;
    };
    std::vector<Step> steps;
    for (size_t i = 0; i < lengths.size();) {
        size_t same = 1;
        while (i + same < lengths.size() && lengths[i + same] == lengths[i]) ++same;
        if (same < 2) {
            steps.push_back({lengths[i], -1, 0, 0});
            ++i;
            continue;
        }
        // A run has at least two equal lengths, so counting starts at 2 and no code is wasted.
        const uint64_t run = same - 2;
        if (run < 32) {
            steps.push_back({32 + lengths[i], static_cast<int32_t>(run), 0, 0});
        } else {
            int32_t e = 0;
            while ((uint64_t{2} << e) <= run - 31) ++e;
            // Longer runs use a symbol for the power of two and extra bits for the rest. For 100
            // equal lengths, run is 98 and run - 31 is 67, so e is 6, the symbol 38 and the extra
            // value 3 in 6 bits.
            steps.push_back(
                {32 + lengths[i], 32 + e, static_cast<uint32_t>(run - 31 - (uint64_t{1} << e)), e});
        }
        i += same;
    }
    // Values end at 32 + 31 = 63, so 64 counters are enough for them.
    std::vector<uint64_t> valueCounts(64, 0), runCounts(64, 0);
    for (const Step& step : steps) {
        ++valueCounts[step.value];
        if (step.runSymbol >= 0) ++runCounts[step.runSymbol];
    }
    const std::vector<uint8_t> valueLengths = huffmanLengths(valueCounts);
    std::vector<uint8_t> runLengths = huffmanLengths(runCounts);
    // Both small codes are described as one list of 128 lengths, values first, so zero runs may
    // cross from one to the other.
    std::vector<uint8_t> meta(valueLengths);
    meta.insert(meta.end(), runLengths.begin(), runLengths.end());
    // This bit is 0 where the all-zero form has its lone 1; writeShortForm then adds a flag of its
    // own.
    out.write(0, 1);
    writeShortForm(out, meta);
    const auto valueCodes = canonicalCodes(valueLengths);
    const auto runCodes = canonicalCodes(runLengths);
    for (const Step& step : steps) {
        out.write(valueCodes[step.value].first, valueCodes[step.value].second);
        if (step.runSymbol < 0) continue;
        out.write(runCodes[step.runSymbol].first, runCodes[step.runSymbol].second);
        out.write(step.extra, step.extraBits);
    }
}

// Symbols below 256 are literal bytes. Above them each of the 24 distances has 32 length codes,
// 256 + 24 * 32 = 1024 symbols in all.
struct Token {
    int32_t symbol;
    uint32_t extra;
    int32_t extraBits;
};

// Lengths 1 to 15 map to codes 0 to 14 and leave extra untouched. Longer ones are grouped by
// powers of two: length 20 gives e = 2, code 16 and the extra value 20 - 14 - 4 = 2 in two bits.
int32_t lengthCode(uint32_t length, uint32_t& extra, int32_t& extraBits) {
    if (length <= 15) {
        extraBits = 0;
        return static_cast<int32_t>(length) - 1;
    }
    int32_t e = 1;
    while ((2u << e) + 14 <= length) ++e;
    extra = length - 14 - (1u << e);
    extraBits = e;
    return 14 + e;
}

// Takes the longest match at each position without looking ahead; on a tie the distance listed
// first wins. A match may overlap the bytes it produces: 21 equal bytes become one literal and a
// match of distance 1 and length 20.
std::vector<Token> tokensOf(const CompressedTableRecipe& recipe, const uint8_t* block,
                            uint32_t size) {
    std::vector<Token> tokens;
    for (uint32_t at = 0; at < size;) {
        uint32_t bestLength = 0;
        int32_t bestDistance = 0;
        for (int32_t d = 0; recipe.useMatches && d < 24; ++d) {
            const uint32_t distance = recipe.distances[d];
            // Matches never reach back before the start of the block, so each block can be decoded
            // alone.
            if (distance == 0 || distance > at) continue;
            uint32_t length = 0;
            while (at + length < size && length < 100000 &&
                   block[at + length] == block[at + length - distance])
                ++length;
            if (length > bestLength) bestLength = length, bestDistance = d;
        }
        if (bestLength >= 3) {
            // Zeroed first because lengthCode does not set extra for short lengths.
            Token token{};
            token.symbol =
                256 + 32 * bestDistance + lengthCode(bestLength, token.extra, token.extraBits);
            tokens.push_back(token);
            at += bestLength;
        } else {
            tokens.push_back({block[at], 0, 0});
            ++at;
        }
    }
    return tokens;
}

uint32_t readBig32(const std::string& file, size_t at) {
    uint32_t value = 0;
    // The cast stops bytes above 127 from being sign-extended where char is signed, which would
    // overwrite the higher bits.
    for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(file[at + i]);
    return value;
}

// Overwrites bytes in place, so the string must already reach at + 4.
void putBig32(std::string& file, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) file[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

}  // namespace

static std::string assembleFile(const CompressedTableRecipe& recipe,
                                const std::vector<std::string>& blocks, uint64_t lastSize,
                                const std::vector<uint8_t>& lengths);

// The reflected CRC-32 polynomial, but starting at 0 and without a final inversion; empty input
// gives 0.
uint32_t referenceChecksum(const uint8_t* bytes, size_t count) {
    uint32_t crc = 0;
    for (size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        for (int32_t k = 0; k < 8; ++k) crc = (crc >> 1) ^ ((crc & 1) ? 0xEDB88320u : 0);
    }
    return crc;
}

std::string writeCompressedTable(const CompressedTableRecipe& recipe) {
    const uint32_t blockSize = 1u << recipe.blockBits;
    if (recipe.zeroBytes > 0) {
        // Every block is one byte; the all-zero code reads no bits of it.
        const uint32_t blockCount =
            static_cast<uint32_t>((recipe.zeroBytes + blockSize - 1) / blockSize);
        // With 8192-byte blocks, 16389 zero bytes make 3 blocks and a last size of 5. The product
        // is taken in 64 bits because such tables may pass 4 GB.
        const uint64_t lastSize = recipe.zeroBytes - (blockCount - 1) * uint64_t{blockSize};
        return assembleFile(recipe, std::vector<std::string>(blockCount, std::string(1, '\0')),
                            lastSize, {});
    }
    const uint32_t blockCount =
        static_cast<uint32_t>((recipe.data.size() + blockSize - 1) / blockSize);
    std::vector<std::vector<Token>> blockTokens(blockCount);
    // Counted over all blocks before any bit is written, since they share a single code.
    std::vector<uint64_t> counts(1024, 0);
    for (uint32_t k = 0; k < blockCount; ++k) {
        const uint32_t size = std::min<uint32_t>(
            blockSize, static_cast<uint32_t>(recipe.data.size() - k * blockSize));
        blockTokens[k] = tokensOf(recipe, recipe.data.data() + k * blockSize, size);
        for (const Token& token : blockTokens[k]) ++counts[token.symbol];
    }
    const std::vector<uint8_t> lengths =
        recipe.allZeroLengths ? std::vector<uint8_t>(1024, 0) : huffmanLengths(counts);
    const auto codes = canonicalCodes(lengths);

    std::vector<std::string> blocks;
    for (uint32_t k = 0; k < blockCount; ++k) {
        const uint32_t size = std::min<uint32_t>(
            blockSize, static_cast<uint32_t>(recipe.data.size() - k * blockSize));
        const char* raw = reinterpret_cast<const char*>(recipe.data.data()) + k * blockSize;
        BitWriter out;
        for (const Token& token : blockTokens[k]) {
            out.write(codes[token.symbol].first, codes[token.symbol].second);
            out.write(token.extra, token.extraBits);
        }
        std::string coded(out.bytes().begin(), out.bytes().end());
        // A lone symbol costs no bits, but a block still has to take up at least one byte.
        if (coded.empty()) coded.push_back('\0');
        // Coding must save at least one byte. A stored block is known by its size equalling the
        // raw size, so a coded block may never have that size.
        if (recipe.storeAll || coded.size() >= size) coded.assign(raw, size);
        blocks.push_back(coded);
    }

    return assembleFile(recipe, blocks, recipe.data.size() - (blockCount - 1) * uint64_t{blockSize},
                        lengths);
}

// Appends the header fields strictly in file order, since the fixed offsets 64, 70 and 72 are read
// back by layoutOf and resealHeader.
static std::string assembleFile(const CompressedTableRecipe& recipe,
                                const std::vector<std::string>& blocks, uint64_t lastSize,
                                const std::vector<uint8_t>& lengths) {
    const uint32_t blockSize = 1u << recipe.blockBits;
    const uint32_t blockCount = static_cast<uint32_t>(blocks.size());
    BitWriter areaOne;
    // The full block size does not fit in blockBits bits, so 8192 is written as 0 in 13 bits. This
    // is unambiguous because no block is empty.
    const auto bNumber = [&](uint32_t value) {
        areaOne.write(value == blockSize ? 0 : value, recipe.blockBits);
    };
    for (const std::string& block : blocks) bNumber(static_cast<uint32_t>(block.size()));
    bNumber(static_cast<uint32_t>(lastSize));
    // Distances must be below the block size, or their upper bits are lost here.
    for (uint32_t distance : recipe.distances) areaOne.write(distance, recipe.blockBits);
    BitWriter areaTwo;
    if (recipe.allZeroLengths)
        areaTwo.write(1, 1);
    else
        writeLongForm(areaTwo, recipe.writtenLengths.empty() ? lengths : recipe.writtenLengths);

    std::string file(signatureText, 60);
    file.append(4, '\0');
    // 80 fixed bytes, 8 per block, the two bit areas and 4 for the checksum.
    const uint32_t headerBytes = static_cast<uint32_t>(
        80 + 8 * blockCount + areaOne.bytes().size() + areaTwo.bytes().size() + 4);
    file.append(4, '\0');
    putBig32(file, 64, headerBytes);
    file.append(2, '\0');
    file.push_back(static_cast<char>(recipe.blockBits));
    file.push_back(24);
    file.append(4, '\0');
    putBig32(file, 72, blockCount);
    // The explicit length is needed because the text begins with a null byte.
    file.append("\x00\x40\x01\xF5", 4);
    file.append(8 * blockCount, '\0');
    file.append(areaOne.bytes().begin(), areaOne.bytes().end());
    file.append(areaTwo.bytes().begin(), areaTwo.bytes().end());
    file.append(4, '\0');
    // Runs once the header is complete; the checksum does not cover the blocks added next.
    resealHeader(file);
    for (const std::string& block : blocks) file += block;
    return file;
}

CompressedTableLayout layoutOf(const std::string& file) {
    CompressedTableLayout layout{};
    layout.headerBytes = readBig32(file, 64);
    layout.blockCount = readBig32(file, 72);
    layout.areaOne = 80 + 8 * layout.blockCount;
    const uint32_t b = static_cast<uint8_t>(file[70]);
    // The first area holds blockCount sizes, the last size and 24 distances, rounded up to whole
    // bytes. With 13 bits and 3 blocks that is 364 bits or 46 bytes, so the second area starts at
    // 104 + 46 = 150.
    layout.areaTwo = layout.areaOne + (b * (layout.blockCount + 25) + 7) / 8;
    return layout;
}

void resealHeader(std::string& file) {
    // The size comes from the file itself, so a test that changes this field also moves the place
    // of the checksum.
    const uint32_t headerBytes = readBig32(file, 64);
    putBig32(file, headerBytes - 4,
             referenceChecksum(reinterpret_cast<const uint8_t*>(file.data()), headerBytes - 4));
}
