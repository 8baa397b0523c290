// The compressed-table writer: every file it writes reads back to exactly the
// table that went in, through the independent reader in emd_reader.cpp and
// through the engine's decoder, and the cases below make it use every
// feature of the format.
#include "table_encoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "emd_reader.h"
#include "engine_decoder_reading.h"

namespace {

// The fixed seed gives the same bytes on each run, so a failure can be repeated.
std::vector<uint8_t> randomBytes(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(size);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
    return bytes;
}

// Table-like data: a few values in a pattern with period 61, runs of draws
// and illegal entries.
std::vector<uint8_t> tableLike(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) {
        int digit = static_cast<int>(i % 61);
        // For i = 130 the digit is 8 and the row is 2, which gives 120 - 2 = 118. Rows 0, 7, 14
        // and so on are draws after their first three entries.
        bytes[i] = digit < 3           ? 127
                   : (i / 61) % 7 == 0 ? 0
                                       : static_cast<uint8_t>(120 - (i / 61) % 5);
        // About one entry in fifty is replaced by a value from 0 to 7, which interrupts the long
        // repeats and leaves literals and shorter matches to code.
        if (random() % 50 == 0) bytes[i] = static_cast<uint8_t>(random() % 8);
    }
    return bytes;
}

// Writes the table and reads it back with both readers.
EmdContents roundTrip(const std::vector<uint8_t>& table, const emd::EncoderOptions& options = {}) {
    std::vector<uint8_t> file = emd::encodeTable(table, options);
    // Files with another block size are checked by the independent reader alone.
    if (options.blockBits == 13) {
        std::optional<std::vector<uint8_t>> engineTable = readWithEngineDecoder(file);
        EXPECT_TRUE(engineTable) << "the engine's decoder refuses the file";
        if (engineTable) {
            EXPECT_EQ(*engineTable, table) << "the engine's decoder reads other bytes";
        }
    }
    std::string error;
    std::optional<EmdContents> contents = readEmd(file, &error);
    EXPECT_TRUE(contents) << error;
    // Empty contents let the caller's feature checks run and fail on zero counts instead of
    // dereferencing a missing result.
    if (!contents) return {};
    EXPECT_EQ(contents->table, table);
    return *contents;
}

TEST(TableEncoder, HeaderChecksumMatchesTheFormatsDefinition) {
    // Reference values: the reflected CRC over 0xEDB88320 with the register
    // starting at 0 and no final inversion, computed independently.
    struct Case {
        std::string text;
        uint32_t crc;
    };
    // A register that starts at 0 stays 0 through zero bytes, so the last case would expose a
    // different start value or a final inversion. Its explicit length is needed because a plain
    // literal would end at the first zero byte.
    for (const Case& c :
         {Case{"", 0}, Case{"123456789", 0x2DFD2D88u}, Case{std::string(4, '\0'), 0}}) {
        std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(c.text.data()),
                                       c.text.size());
        EXPECT_EQ(emd::headerCrc(bytes), c.crc) << c.text;
        EXPECT_EQ(bitwiseHeaderCrc(bytes), c.crc) << c.text;
    }
}

TEST(TableEncoder, HeaderFieldsAreTheFormats) {
    std::vector<uint8_t> table = tableLike(3 * 8192 + 100, 1);
    std::vector<uint8_t> file = emd::encodeTable(table);
    // Fatal on failure, because the checks below index into the header without testing the size.
    ASSERT_GE(file.size(), 84u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 60),
              "Compressed by DATACOMP v 1.0 (c) 1991--1998 Morten Ilvesky\r\n");
    EXPECT_EQ(file[70], 13);
    EXPECT_EQ(file[71], 24);
    // The block count is stored with its most significant byte first. Three full blocks and 100
    // more bytes make four.
    EXPECT_EQ((file[72] << 24) | (file[73] << 16) | (file[74] << 8) | file[75], 4);
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 76, file.begin() + 80),
              (std::vector<uint8_t>{0x00, 0x40, 0x01, 0xF5}));
}

TEST(TableEncoder, EveryFeatureOfTheFormatReadsBack) {
    // Incompressible data is stored; a run makes long overlapping matches.
    std::vector<uint8_t> mixed = randomBytes(8192, 2);
    // The zeros start at offset 8192 and fill the second and third blocks completely, so a match
    // longer than half a block is possible.
    mixed.insert(mixed.end(), 20000, 0);
    std::vector<uint8_t> pattern = tableLike(5000, 3);
    mixed.insert(mixed.end(), pattern.begin(), pattern.end());
    EmdContents contents = roundTrip(mixed);
    const EmdFeatures& f = contents.features;
    // 8192 + 20000 + 5000 = 33192 bytes, which is four full blocks of 8192 and a fifth holding 424
    // bytes.
    EXPECT_EQ(f.blocks, 5u);
    EXPECT_GE(f.storedBlocks, 1u);
    EXPECT_GT(f.literals, 0u);
    EXPECT_GT(f.overlappingMatches, 0u);
    EXPECT_GT(f.longestMatch, 4096u);
    EXPECT_GT(f.lengthRuns, 0u);
    EXPECT_GT(f.longLengthRuns, 0u);
    EXPECT_FALSE(f.allLengthsZero);
}

// The sizes lie on and just past block boundaries, where a wrong block count or last-block length
// would show. The constant and two-value tables leave very few symbols to code, and the random one
// resists matching.
TEST(TableEncoder, SizesAndDegenerateCodesReadBack) {
    struct Case {
        const char* name;
        std::vector<uint8_t> table;
    };
    const std::vector<Case> cases = {
        {"one byte", {5}},
        {"one short block", tableLike(100, 4)},
        {"exactly one block", tableLike(8192, 5)},
        {"full last block", tableLike(3 * 8192, 6)},
        {"last block of one byte", tableLike(2 * 8192 + 1, 7)},
        {"all zero", std::vector<uint8_t>(20000, 0)},
        {"one value", std::vector<uint8_t>(20000, 127)},
        {"two values",
         [] {
             std::vector<uint8_t> t(30000, 0);
             // Every third entry is 1, so the table repeats with period 3 while using just two
             // values.
             for (size_t i = 0; i < t.size(); i += 3) t[i] = 1;
             return t;
         }()},
        {"random", randomBytes(30000, 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        roundTrip(c.table);
    }
    // The mixed table in the test above must not use this form, so the two tests together cover
    // both states of the flag.
    EXPECT_TRUE(roundTrip(std::vector<uint8_t>(20000, 0)).features.allLengthsZero);
}

TEST(TableEncoder, OptionsReadBack) {
    std::vector<uint8_t> table = tableLike(40000, 9);
    emd::EncoderOptions storeOnly;
    storeOnly.storeOnly = true;
    EmdContents stored = roundTrip(table, storeOnly);
    // Comparing the two counts proves that no block was compressed, even though this data would
    // shrink.
    EXPECT_EQ(stored.features.storedBlocks, stored.features.blocks);

    emd::EncoderOptions smallBlocks;
    smallBlocks.blockBits = 12;
    EmdContents small = roundTrip(table, smallBlocks);
    EXPECT_EQ(small.features.blockBits, 12);
    // Blocks of 12 bits hold 4096 bytes, and 40000 / 4096 is about 9.8, so ten are needed.
    EXPECT_EQ(small.features.blocks, 10u);

    emd::EncoderOptions given;
    given.distances.emplace();
    // Multiples of the data's period, from 61 to 1464, which stay well below the block size.
    // Checking the first and last entries shows that the given list reaches the file in its order.
    for (int k = 0; k < 24; ++k) (*given.distances)[k] = 61 * (k + 1);
    EmdContents chosen = roundTrip(table, given);
    EXPECT_EQ(chosen.features.distances[0], 61u);
    EXPECT_EQ(chosen.features.distances[23], 61u * 24);
}

TEST(TableEncoder, TableLikeDataShrinks) {
    std::vector<uint8_t> table = tableLike(200000, 10);
    EXPECT_LT(emd::encodeTable(table).size(), table.size() / 4);
    // Data that repeats with period 61 gets that distance first.
    std::vector<uint8_t> period = randomBytes(61, 11), periodic;
    while (periodic.size() < 100000) periodic.insert(periodic.end(), period.begin(), period.end());
    // Whole periods are appended until the size passes 100000, giving 1640 copies or 100040 bytes.
    // Multiples of 61 would match as well, so the test also fixes which one comes first.
    EXPECT_EQ(emd::chooseDistances(periodic, 13)[0], 61u);
    // The random period itself cannot be compressed much, so the repeats must cost almost nothing
    // to keep the file below 2000 bytes.
    EXPECT_LT(emd::encodeTable(periodic).size(), periodic.size() / 50);
}

// Each case breaks one limit and expects an exception: no data, a block size that is too large,
// and a distance that is too far. The last two use a valid ten-byte table, so the options alone
// cause the refusal.
TEST(TableEncoder, RejectsWhatTheFormatCannotHold) {
    EXPECT_THROW(emd::encodeTable(std::vector<uint8_t>{}), std::invalid_argument);
    emd::EncoderOptions tooLarge;
    tooLarge.blockBits = 17;
    EXPECT_THROW(emd::encodeTable(std::vector<uint8_t>(10, 1), tooLarge), std::invalid_argument);
    emd::EncoderOptions farDistance;
    farDistance.distances.emplace();
    // The other distances are 1, leaving 8192 as the one that is out of range: it equals a whole
    // block at the default 13 bits.
    farDistance.distances->fill(1);
    (*farDistance.distances)[5] = 8192;
    EXPECT_THROW(emd::encodeTable(std::vector<uint8_t>(10, 1), farDistance), std::invalid_argument);
}

}  // namespace
