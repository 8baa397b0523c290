#include "table_encoder.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include "bit_writer.h"
#include "parallel_for.h"
#include "prefix_code.h"

namespace emd {

namespace {

// Longest code the block code and the code-length section's meta codes use.
constexpr int MaxBlockCodeLength = 24;
constexpr int MaxMetaCodeLength = 15;

// One step of a block's coding: a literal byte or a match.
struct Token {
    int symbol;
    uint32_t extra;  // the match length's extra bits
    int extraBits;
};

Token literalToken(uint8_t byte) {
    return {byte, 0, 0};
}

Token matchToken(int distanceIndex, int length) {
    int code = length - 1;
    if (length > 15) {
        int exponent = 31 - __builtin_clz(static_cast<uint32_t>(length - 14));
        code = 14 + exponent;
    }
    return {LiteralCount + distanceIndex * LengthCodes + code,
            static_cast<uint32_t>(length - lengthBase(code)), lengthExtraBits(code)};
}

// What a symbol is taken to cost while the blocks are cut into tokens.
using SymbolCosts = std::vector<int>;

SymbolCosts firstGuessCosts() {
    SymbolCosts costs(SymbolCount, 12);
    std::fill(costs.begin(), costs.begin() + LiteralCount, 8);
    return costs;
}

SymbolCosts costsOf(const PrefixCode& code) {
    SymbolCosts costs(SymbolCount);
    for (int symbol = 0; symbol < SymbolCount; ++symbol)
        costs[symbol] = code.lengths[symbol] == 0 ? 2 * MaxBlockCodeLength : code.cost(symbol);
    return costs;
}

// Cuts one block into tokens: at every position the match that saves the
// most bits over literals, or a literal when none saves any.
template <typename Sink>
void tokenizeBlock(std::span<const uint8_t> block,
                   const std::array<uint32_t, DistanceCount>& distances, const SymbolCosts& costs,
                   std::vector<int>& literalBits, Sink&& sink) {
    size_t size = block.size();
    literalBits.assign(size + 1, 0);
    for (size_t i = 0; i < size; ++i) literalBits[i + 1] = literalBits[i] + costs[block[i]];
    size_t position = 0;
    while (position < size) {
        int bestSaving = 0;
        Token best = literalToken(block[position]);
        size_t bestLength = 1;
        for (int k = 0; k < DistanceCount; ++k) {
            size_t distance = distances[k];
            if (distance > position) continue;
            size_t length = 0;
            while (position + length < size &&
                   block[position + length] == block[position + length - distance])
                ++length;
            if (length == 0) continue;
            Token match = matchToken(k, static_cast<int>(length));
            int saving = literalBits[position + length] - literalBits[position] -
                         costs[match.symbol] - match.extraBits;
            if (saving > bestSaving) {
                bestSaving = saving;
                best = match;
                bestLength = length;
            }
        }
        sink(best);
        position += bestLength;
    }
}

struct Blocks {
    std::span<const uint8_t> table;
    size_t blockSize;
    size_t count() const { return (table.size() + blockSize - 1) / blockSize; }
    std::span<const uint8_t> block(size_t k) const {
        return table.subspan(k * blockSize, std::min(blockSize, table.size() - k * blockSize));
    }
};

// Blocks per task when blocks are coded side by side.
constexpr size_t BlocksPerTask = 64;

std::vector<uint64_t> symbolFrequencies(const Blocks& blocks,
                                        const std::array<uint32_t, DistanceCount>& distances,
                                        const SymbolCosts& costs, int threads) {
    // Each thread counts on its own; the sums do not depend on who counted what.
    std::vector<std::vector<uint64_t>> counted(static_cast<size_t>(std::max(threads, 1)),
                                               std::vector<uint64_t>(SymbolCount, 0));
    const size_t tasks = (blocks.count() + BlocksPerTask - 1) / BlocksPerTask;
    tools::parallelFor(threads, tasks, [&](size_t task, int worker) {
        std::vector<int> literalBits;
        std::vector<uint64_t>& frequencies = counted[static_cast<size_t>(worker)];
        for (size_t k = task * BlocksPerTask;
             k < std::min(blocks.count(), (task + 1) * BlocksPerTask); ++k)
            tokenizeBlock(blocks.block(k), distances, costs, literalBits,
                          [&](const Token& token) { ++frequencies[token.symbol]; });
    });
    std::vector<uint64_t> frequencies(SymbolCount, 0);
    for (const std::vector<uint64_t>& part : counted)
        for (int symbol = 0; symbol < SymbolCount; ++symbol) frequencies[symbol] += part[symbol];
    return frequencies;
}

// The code-length section: one flag bit (1: every length is 0), else the
// lengths of the two meta codes in the short form, then the lengths as meta
// symbols: a length below 32 as itself, or a run of one length as 32 + the
// length followed by a run count.
void writeCodeLengths(BitWriter& out, const std::vector<int>& lengths) {
    if (std::all_of(lengths.begin(), lengths.end(), [](int length) { return length == 0; })) {
        out.write(1, 1);
        return;
    }
    out.write(0, 1);
    struct MetaToken {
        int symbol;  // of the first meta code
        int count;   // run count, -1 for a single length
    };
    std::vector<MetaToken> tokens;
    for (size_t i = 0; i < lengths.size();) {
        size_t run = 1;
        while (i + run < lengths.size() && lengths[i + run] == lengths[i]) ++run;
        if (run >= MinRun + 1) {
            tokens.push_back({32 + lengths[i], static_cast<int>(run - MinRun)});
        } else {
            run = 1;
            tokens.push_back({lengths[i], -1});
        }
        i += run;
    }
    // Run counts below 32 are symbols of their own; larger ones are 32 + e
    // with e extra bits: 2^e + 31 + extra.
    auto countSymbol = [](int count) {
        return count < 32 ? count : 32 + (31 - __builtin_clz(static_cast<uint32_t>(count - 31)));
    };
    std::vector<uint64_t> firstFrequencies(MetaSymbols, 0), secondFrequencies(MetaSymbols, 0);
    for (const MetaToken& token : tokens) {
        ++firstFrequencies[token.symbol];
        if (token.count >= 0) ++secondFrequencies[countSymbol(token.count)];
    }
    PrefixCode first = buildPrefixCode(firstFrequencies, MaxMetaCodeLength);
    PrefixCode second = buildPrefixCode(secondFrequencies, MaxMetaCodeLength);

    // The 128 meta lengths in the short form: a width, then each length in
    // that many bits, a 0 followed by a 4-bit count of further zeros.
    std::vector<int> metaLengths = first.lengths;
    metaLengths.insert(metaLengths.end(), second.lengths.begin(), second.lengths.end());
    int widest = *std::max_element(metaLengths.begin(), metaLengths.end());
    int width = std::max(1, 32 - __builtin_clz(static_cast<uint32_t>(widest)));
    out.write(0, 1);
    out.write(width, 5);
    for (size_t i = 0; i < metaLengths.size();) {
        out.write(metaLengths[i], width);
        size_t next = i + 1;
        if (metaLengths[i] == 0) {
            int zeros = 0;
            while (zeros < 15 && next < metaLengths.size() && metaLengths[next] == 0)
                ++zeros, ++next;
            out.write(zeros, 4);
        }
        i = next;
    }
    for (const MetaToken& token : tokens) {
        first.put(out, token.symbol);
        if (token.count < 0) continue;
        int symbol = countSymbol(token.count);
        second.put(out, symbol);
        if (symbol >= 32) {
            int exponent = symbol - 32;
            out.write(token.count - (1 << exponent) - 31, exponent);
        }
    }
}

}  // namespace

std::array<uint32_t, DistanceCount> chooseDistances(std::span<const uint8_t> table, int blockBits) {
    const size_t blockSize = size_t{1} << blockBits;
    const size_t window = std::min<size_t>({blockSize, 2048, table.size()});
    const size_t maxDistance = std::min<size_t>(blockSize - 1, window > 2 ? window - 2 : 0);
    // A few windows spread evenly over the table, each as the pairs of bytes
    // that start at its positions: a pair that repeats at a distance counts
    // as a hit for it.
    constexpr size_t Windows = 4;
    const size_t windows = window < 2 ? 0 : std::min(Windows, table.size() / window);
    std::vector<std::vector<uint16_t>> samples;
    for (size_t w = 0; w < windows; ++w) {
        const size_t start = (table.size() - window) / std::max<size_t>(windows - 1, 1) * w;
        std::vector<uint16_t>& pairs = samples.emplace_back(window - 1);
        for (size_t i = 0; i + 1 < window; ++i)
            pairs[i] = static_cast<uint16_t>(table[start + i] | table[start + i + 1] << 8);
    }
    std::vector<uint64_t> hits(maxDistance + 1, 0);
    for (const auto& pairs : samples)
        for (size_t distance = 1; distance <= maxDistance; ++distance) {
            uint64_t count = 0;
            for (size_t i = distance; i < pairs.size(); ++i)
                count += pairs[i] == pairs[i - distance];
            hits[distance] += count;
        }

    constexpr size_t Candidates = 64;
    std::vector<size_t> candidates(maxDistance);
    std::iota(candidates.begin(), candidates.end(), 1);
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](size_t a, size_t b) { return hits[a] > hits[b]; });
    if (candidates.size() > Candidates) candidates.resize(Candidates);

    // Each next distance is the one that adds the most hits the distances
    // already chosen do not give.
    std::vector<std::vector<uint8_t>> covered;
    for (const auto& pairs : samples) covered.emplace_back(pairs.size(), 0);
    std::vector<uint32_t> chosen;
    while (chosen.size() < DistanceCount && !candidates.empty()) {
        uint64_t bestGain = 0;
        size_t best = 0;
        for (size_t c = 0; c < candidates.size(); ++c) {
            uint64_t gain = 0;
            for (size_t s = 0; s < samples.size(); ++s)
                for (size_t i = candidates[c]; i < samples[s].size(); ++i)
                    gain += !covered[s][i] & (samples[s][i] == samples[s][i - candidates[c]]);
            if (gain > bestGain) bestGain = gain, best = c;
        }
        if (bestGain == 0) break;
        const size_t distance = candidates[best];
        chosen.push_back(static_cast<uint32_t>(distance));
        for (size_t s = 0; s < samples.size(); ++s)
            for (size_t i = distance; i < samples[s].size(); ++i)
                covered[s][i] |= samples[s][i] == samples[s][i - distance];
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(best));
    }
    // Fill the rest with the shortest distances not yet taken (repeating
    // distance 1 when the blocks are too small to have 24 of them).
    for (uint32_t distance = 1; chosen.size() < DistanceCount; ++distance) {
        if (distance >= blockSize)
            chosen.push_back(1);
        else if (std::find(chosen.begin(), chosen.end(), distance) == chosen.end())
            chosen.push_back(distance);
    }
    std::array<uint32_t, DistanceCount> result{};
    std::copy(chosen.begin(), chosen.end(), result.begin());
    return result;
}

std::vector<uint8_t> encodeTable(std::span<const uint8_t> table, const EncoderOptions& options) {
    const int b = options.blockBits;
    if (table.empty()) throw std::invalid_argument("empty table");
    if (b < 2 || b > MaxBlockBits) throw std::invalid_argument("block bits out of range");
    const Blocks blocks{table, size_t{1} << b};
    const std::array<uint32_t, DistanceCount> distances =
        options.distances ? *options.distances : chooseDistances(table, b);
    for (uint32_t distance : distances)
        if (distance == 0 || distance >= blocks.blockSize)
            throw std::invalid_argument("match distance out of range");

    // A table of one value needs no bits at all: that literal is the only
    // symbol (none at all for zeros, which every empty code reads as).
    const bool oneValue =
        std::all_of(table.begin(), table.end(), [&](uint8_t byte) { return byte == table[0]; });
    PrefixCode code;
    SymbolCosts costs;
    if (oneValue) {
        std::vector<uint64_t> frequencies(SymbolCount, 0);
        if (table[0] != 0) frequencies[table[0]] = 1;
        code = buildPrefixCode(frequencies, MaxBlockCodeLength);
    } else {
        // The code is built from a first cut of the blocks; the blocks are
        // cut again with that code's costs, and the final code fits that cut.
        PrefixCode guess = buildPrefixCode(
            symbolFrequencies(blocks, distances, firstGuessCosts(), options.threads),
            MaxBlockCodeLength);
        costs = costsOf(guess);
        code = buildPrefixCode(symbolFrequencies(blocks, distances, costs, options.threads),
                               MaxBlockCodeLength);
    }

    std::vector<std::vector<uint8_t>> codedBlocks(blocks.count());
    const size_t tasks = (blocks.count() + BlocksPerTask - 1) / BlocksPerTask;
    tools::parallelFor(options.threads, tasks, [&](size_t task, int) {
        std::vector<int> literalBits;
        for (size_t k = task * BlocksPerTask;
             k < std::min(blocks.count(), (task + 1) * BlocksPerTask); ++k) {
            std::span<const uint8_t> block = blocks.block(k);
            BitWriter bits;
            if (!options.storeOnly && !oneValue)
                tokenizeBlock(block, distances, costs, literalBits, [&](const Token& token) {
                    code.put(bits, token.symbol);
                    bits.write(token.extra, token.extraBits);
                });
            std::vector<uint8_t> coded = bits.bytes();
            // A block the reader takes without reading bits still needs a size.
            if (coded.empty()) coded.push_back(0);
            // A block no smaller than its table bytes is stored as it is (a
            // compressed size equal to the plain size means stored).
            if (options.storeOnly || coded.size() >= block.size())
                coded.assign(block.begin(), block.end());
            codedBlocks[k] = std::move(coded);
        }
    });
    std::vector<uint8_t> body;
    std::vector<uint32_t> compressedSizes;
    size_t bodySize = 0;
    for (const std::vector<uint8_t>& coded : codedBlocks) bodySize += coded.size();
    body.reserve(bodySize);
    for (std::vector<uint8_t>& coded : codedBlocks) {
        compressedSizes.push_back(static_cast<uint32_t>(coded.size()));
        body.insert(body.end(), coded.begin(), coded.end());
        std::vector<uint8_t>().swap(coded);
    }

    // Bit area 1: the compressed sizes, the last block's plain size and the
    // distances, b bits each (a size of 2^b is written as 0).
    const uint32_t sizeMask = static_cast<uint32_t>(blocks.blockSize - 1);
    BitWriter area1;
    for (uint32_t size : compressedSizes) area1.write(size & sizeMask, b);
    area1.write(static_cast<uint32_t>(blocks.block(blocks.count() - 1).size()) & sizeMask, b);
    for (uint32_t distance : distances) area1.write(distance, b);
    BitWriter area2;
    writeCodeLengths(area2, code.lengths);

    const size_t n = blocks.count();
    const size_t headerSize =
        BlockRecordsOffset + BlockRecordSize * n + area1.bytes().size() + area2.bytes().size() + 4;
    if (headerSize > UINT32_MAX || n > UINT32_MAX) throw std::invalid_argument("table too large");
    std::vector<uint8_t> file(Signature, Signature + SignatureSize);
    auto put32 = [&](uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            file.push_back(static_cast<uint8_t>(value >> shift));
    };
    put32(static_cast<uint32_t>(headerSize));
    file.push_back(0);
    file.push_back(0);
    file.push_back(static_cast<uint8_t>(b));
    file.push_back(DistanceCount);
    put32(static_cast<uint32_t>(n));
    file.insert(file.end(), Magic, Magic + 4);
    // The per-block records are not read; they are left zero.
    file.resize(file.size() + BlockRecordSize * n, 0);
    file.insert(file.end(), area1.bytes().begin(), area1.bytes().end());
    file.insert(file.end(), area2.bytes().begin(), area2.bytes().end());
    put32(headerCrc(file));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

}  // namespace emd
