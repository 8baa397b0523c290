/*
 * Decodes a compressed table file held in memory and counts which features of the format it used.
 * The work runs in file order: fixed header and checksum, block index, code lengths, then the
 * blocks, each step relying on sizes the earlier ones have checked. Bits reads from a bounded
 * area, and Code turns bits into symbols. A broken rule throws Failure, which readEmd turns into
 * an empty result and a reason, so a partly decoded table is not returned.
 */
#include "emd_reader.h"

#include <algorithm>
#include <cstring>

namespace {

// The text is 60 characters long; four zero bytes must follow it, and the header size starts at
// byte 64.
const char kSignature[] = "Compressed by DATACOMP v 1.0 (c) 1991--1998 Morten Ilvesky\r\n";

struct Failure {
    std::string reason;
};

class Bits {
  public:
    // start and end are byte offsets into the whole file; positions are kept in bits.
    Bits(std::span<const uint8_t> bytes, size_t start, size_t end)
        : bytes_(bytes), bit_(start * 8), end_(end * 8) {}
    // Bits come highest first: read(3) on a byte 0xA0 gives 5. A count of 0 consumes nothing and
    // gives 0.
    uint32_t read(int count) {
        uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            if (bit_ >= end_) throw Failure{"bits read past the end of their area"};
            value = value << 1 | ((bytes_[bit_ / 8] >> (7 - bit_ % 8)) & 1);
            ++bit_;
        }
        return value;
    }

  private:
    std::span<const uint8_t> bytes_;
    size_t bit_, end_;
};

// A canonical code read by walking the lengths one bit at a time.
class Code {
  public:
    explicit Code(const std::vector<int>& lengths) {
        for (size_t symbol = 0; symbol < lengths.size(); ++symbol) {
            if (lengths[symbol] > 31) throw Failure{"code length above 31"};
            if (lengths[symbol] > 0) used_.push_back(static_cast<int>(symbol));
        }
        // Canonical codes are given out by length, then by symbol, so the sort has to be stable.
        // Lengths {2, 1, 2} order the symbols 1, 0, 2 with codes 0, 10, 11.
        std::stable_sort(used_.begin(), used_.end(),
                         [&](int a, int b) { return lengths[a] < lengths[b]; });
        if (used_.size() == 1 && lengths[used_[0]] != 1)
            throw Failure{"single code not of length 1"};
        if (used_.size() >= 2) {
            // Kraft sum must be exactly 1.
            uint64_t sum = 0;
            // Each length L weighs 2^(31-L); lengths 1, 2, 2 add up to 2^30 + 2^29 + 2^29 = 2^31.
            // A complete code leaves no bit pattern without a symbol.
            for (int symbol : used_) sum += uint64_t{1} << (31 - lengths[symbol]);
            if (sum != uint64_t{1} << 31) throw Failure{"incomplete or over-full code"};
        }
        for (int symbol : used_) sortedLengths_.push_back(lengths[symbol]);
    }
    // An empty code gives 0 and a single-symbol code gives its symbol, both without reading a bit.
    int decode(Bits& bits) const {
        if (used_.empty()) return 0;
        if (used_.size() == 1) return used_[0];
        uint32_t code = 0, first = 0;
        size_t index = 0;
        for (int length = 1; length <= 31; ++length) {
            code = code << 1 | bits.read(1);
            size_t count = 0;
            while (index + count < used_.size() && sortedLengths_[index + count] == length) ++count;
            // first is the lowest code of this length and index its place in used_. With lengths
            // 1, 2, 2 the bits 11 miss at length 1, then first is 2 and code 3, which selects
            // used_[1 + 1].
            if (code - first < count) return used_[index + (code - first)];
            index += count;
            first = (first + static_cast<uint32_t>(count)) << 1;
        }
        throw Failure{"no symbol"};
    }
    size_t used() const { return used_.size(); }

  private:
    std::vector<int> used_;
    std::vector<int> sortedLengths_;
};

std::vector<int> readShortLengths(Bits& bits, size_t n) {
    std::vector<int> lengths;
    if (bits.read(1)) return std::vector<int>(n, 0);
    int width = static_cast<int>(bits.read(5));
    if (width == 0 || width > 16) throw Failure{"bad length width"};
    while (lengths.size() < n) {
        int length = static_cast<int>(bits.read(width));
        lengths.push_back(length);
        if (length == 0) {
            // A zero length is followed by four bits counting further zeros, so one entry covers 1
            // to 16 symbols without a code.
            uint32_t zeros = bits.read(4);
            if (lengths.size() + zeros > n) throw Failure{"zero run past the end"};
            lengths.insert(lengths.end(), zeros, 0);
        }
    }
    return lengths;
}

std::vector<int> readLengths(Bits& bits, size_t n, EmdFeatures& features) {
    if (bits.read(1)) {
        features.allLengthsZero = true;
        return std::vector<int>(n, 0);
    }
    // The 128 short lengths describe two codes of 64 symbols each: the first gives lengths or
    // starts a run, the second gives the run's size.
    std::vector<int> meta = readShortLengths(bits, 128);
    Code first(std::vector<int>(meta.begin(), meta.begin() + 64));
    Code second(std::vector<int>(meta.begin() + 64, meta.end()));
    std::vector<int> lengths;
    while (lengths.size() < n) {
        int s = first.decode(bits);
        if (s < 32) {
            lengths.push_back(s);
            continue;
        }
        int t = second.decode(bits);
        size_t count = t;
        if (t >= 32) {
            int e = t - 32;
            // Sizes continue without a gap: t = 31 gives a run of 33 after the 2 added below, t =
            // 32 gives 34, and t = 33 reads one bit for 35 or 36.
            count = (size_t{1} << e) + bits.read(e) + 31;
            ++features.longLengthRuns;
        }
        ++features.lengthRuns;
        if (lengths.size() + count + 2 > n) throw Failure{"length run past the end"};
        lengths.insert(lengths.end(), count + 2, s - 32);
    }
    return lengths;
}

uint32_t big32(std::span<const uint8_t> bytes, size_t at) {
    return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 |
           uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

EmdContents read(std::span<const uint8_t> file) {
    EmdContents result;
    EmdFeatures& features = result.features;
    if (file.size() < 84) throw Failure{"short header"};
    if (std::memcmp(file.data(), kSignature, 60) != 0 || file[60] || file[61] || file[62] ||
        file[63])
        throw Failure{"signature"};
    size_t headerSize = big32(file, 64);
    int b = file[70];
    size_t n = big32(file, 72);
    if (headerSize < 84 || headerSize > file.size()) throw Failure{"header size"};
    if (b > 16 || file[71] != 24) throw Failure{"block bits or distance count"};
    if (file[76] != 0x00 || file[77] != 0x40 || file[78] != 0x01 || file[79] != 0xF5)
        throw Failure{"fixed bytes"};
    // The checksum fills the header's last four bytes and covers all the bytes before them, so
    // later areas must end at headerSize - 4.
    if (bitwiseHeaderCrc(file.first(headerSize - 4)) != big32(file, headerSize - 4))
        throw Failure{"crc"};
    features.blockBits = b;
    features.blocks = n;
    const size_t blockSize = size_t{1} << b;

    size_t area1 = 80 + 8 * n;
    // The index holds n + 25 values of b bits: n block sizes, the last block's unpacked size and
    // 24 distances. With b = 12 and n = 3 that is 336 bits, or 42 bytes.
    size_t area2 = area1 + (b * (n + 25) + 7) / 8;
    if (n == 0 || area2 > headerSize - 4) throw Failure{"index does not fit"};
    Bits index(file, area1, area2);
    std::vector<size_t> compressed(n);
    // A full block of 2^b does not fit in b bits, so 0 stands for it: with b = 12, 0 means 4096.
    for (size_t& size : compressed) size = index.read(b), size = size ? size : blockSize;
    size_t lastSize = index.read(b);
    lastSize = lastSize ? lastSize : blockSize;
    for (uint32_t& distance : features.distances) distance = index.read(b);

    Bits lengthBits(file, area2, headerSize - 4);
    Code code(readLengths(lengthBits, 1024, features));
    features.usedSymbols = code.used();

    size_t start = headerSize;
    for (size_t k = 0; k < n; ++k) {
        size_t outSize = k + 1 == n ? lastSize : blockSize;
        if (start + compressed[k] > file.size()) throw Failure{"block past the end of the file"};
        size_t blockStart = result.table.size();
        // Equal packed and unpacked sizes mark a block stored as plain bytes. The range check
        // above covers this copy as well.
        if (compressed[k] == outSize) {
            ++features.storedBlocks;
            result.table.insert(result.table.end(), file.begin() + start,
                                file.begin() + start + outSize);
        } else {
            Bits bits(file, start, start + compressed[k]);
            while (result.table.size() - blockStart < outSize) {
                int s = code.decode(bits);
                if (s < 256) {
                    ++features.literals;
                    result.table.push_back(static_cast<uint8_t>(s));
                    continue;
                }
                // Symbols from 256 to 1023 pair one of 24 distances with one of 32 length codes:
                // 304 gives t = 48, so distances[1] and c = 16.
                int t = s - 256, c = t % 32;
                size_t distance = features.distances[t / 32];
                // Codes up to 14 mean lengths 1 to 15 directly; above that, extra bits follow: c =
                // 15 covers 16 and 17, c = 16 covers 18 to 21.
                size_t length = c <= 14 ? c + 1 : (size_t{1} << (c - 14)) + bits.read(c - 14) + 14;
                size_t produced = result.table.size() - blockStart;
                // A match may reach back only within its own block, so produced counts from
                // blockStart. A zero distance in the index is rejected only when a match uses it.
                if (distance == 0 || distance > produced)
                    throw Failure{"match distance out of range"};
                if (produced + length > outSize) throw Failure{"match past the block end"};
                ++features.matches;
                features.overlappingMatches += distance < length;
                features.longestMatch = std::max(features.longestMatch, length);
                // Copying byte by byte lets a match read what it has just written: distance 1 and
                // length 5 repeat the last byte five times.
                for (size_t i = 0; i < length; ++i)
                    result.table.push_back(result.table[result.table.size() - distance]);
            }
        }
        // Advances by the packed size, so unused bits at the end of a block are skipped and the
        // next one starts on a byte.
        start += compressed[k];
    }
    if (start != file.size()) throw Failure{"bytes after the last block"};
    return result;
}

}  // namespace

// The reflected CRC-32 polynomial, but starting from 0 and without the final inversion, so the
// results differ from the usual CRC-32 of zlib.
uint32_t bitwiseHeaderCrc(std::span<const uint8_t> bytes) {
    uint32_t crc = 0;
    for (uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ ((crc & 1) ? 0xEDB88320u : 0);
    }
    return crc;
}

std::optional<EmdContents> readEmd(std::span<const uint8_t> file, std::string* error) {
    try {
        return read(file);
    } catch (const Failure& failure) {
        // error is written only on failure and may be null.
        if (error) *error = failure.reason;
        return std::nullopt;
    }
}
