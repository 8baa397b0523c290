// The compressed-file decoder against files written by the tests' own
// writer: round trips of every kind of block and code, the header checks,
// and hostile files that must fail cleanly, never read or write out of
// bounds (the sanitizer build runs these too).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "compressed_writer.h"
#include "table_directory.h"
#include "tablebase/compressed_table.h"

namespace {

CompressedTableRecipe recipeOf(std::vector<uint8_t> data, bool useMatches = true,
                               bool storeAll = false) {
    CompressedTableRecipe recipe;
    recipe.data = std::move(data);
    recipe.useMatches = useMatches;
    recipe.storeAll = storeAll;
    return recipe;
}

// The result of opening a file: 0 and a decoder, or the error kind.
struct Opened {
    int32_t error = 0;
    BlockDecoder* decoder = nullptr;
    TableFile* file = nullptr;
    ~Opened() {
        freeBlockDecoder(decoder);
        closeTableFile(file);
    }
};

void openBytes(const TableDirectory& directory, const std::string& bytes, Opened& opened) {
    directory.write("table.emd", bytes);
    opened.file = openTableFile(directory.file("table.emd").c_str());
    ASSERT_NE(opened.file, nullptr);
    opened.error = openCompressedTable(opened.file, opened.decoder) & 0xFF;
}

// Decodes every block; false when one fails.
bool decodeAll(const BlockDecoder& decoder, TableFile* file, std::vector<uint8_t>& table) {
    static DecodeContext context;
    std::vector<uint8_t> block(MaxBlockBytes + BlockSlackBytes);
    table.clear();
    for (uint32_t k = 0; k < decoder.blockCount; ++k) {
        if (!decodeBlock(decoder, file, k, context, block.data())) return false;
        const uint32_t size = k + 1 == decoder.blockCount ? decoder.lastBlockSize : 8192;
        table.insert(table.end(), block.begin(), block.begin() + size);
    }
    return true;
}

std::vector<uint8_t> randomBytes(size_t size, uint32_t alphabet, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(size);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random() % alphabet);
    return bytes;
}

// Bytes with counts halving from value to value: a code with lengths far
// beyond the 13-bit direct table.
std::vector<uint8_t> skewedBytes() {
    std::vector<uint8_t> bytes;
    for (int32_t value = 0; value <= 17; ++value)
        bytes.insert(bytes.end(), size_t{1} << (17 - value), static_cast<uint8_t>(value * 13));
    std::shuffle(bytes.begin(), bytes.end(), std::mt19937(7));
    return bytes;
}

TEST(CompressedTable, ChecksumIsTheFormatsOwnCrc) {
    const std::string text = "123456789";
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    EXPECT_EQ(tableChecksum(bytes, text.size()), referenceChecksum(bytes, text.size()));
    // The common file checksum of this text is 0xCBF43926: starting at 0
    // without the final inversion gives another number.
    EXPECT_NE(tableChecksum(bytes, text.size()), 0xCBF43926u);
    EXPECT_EQ(tableChecksum(bytes, 0), 0u);
}

TEST(CompressedTable, DecodesWhatWasWritten) {
    std::vector<uint8_t> sevens(21, 7);  // a literal and a match of distance 1, length 20
    std::vector<uint8_t> pattern;
    for (int32_t i = 0; i < 30000; ++i) pattern.push_back(static_cast<uint8_t>((i * i) % 7));
    const struct {
        const char* name;
        CompressedTableRecipe recipe;
        bool expectStoredBlocks;
    } cases[] = {
        {"overlapping match", recipeOf(sevens), false},
        {"long repeats, short last block", recipeOf(std::vector<uint8_t>(3 * 8192 + 100, 42)),
         false},
        {"patterned data", recipeOf(pattern), false},
        {"random bytes are stored", recipeOf(randomBytes(20000, 256, 1)), true},
        {"small alphabet, literals only", recipeOf(randomBytes(17000, 5, 2), false), false},
        {"every block stored", recipeOf(randomBytes(16384, 3, 3), true, true), true},
        {"codes longer than the direct table", recipeOf(skewedBytes(), false), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TableDirectory directory;
        Opened opened;
        const std::string file = writeCompressedTable(c.recipe);
        openBytes(directory, file, opened);
        ASSERT_EQ(opened.error, 0);
        EXPECT_EQ(opened.decoder->blockSize, 8192u);
        EXPECT_EQ(decodedTableBytes(*opened.decoder), c.recipe.data.size());
        std::vector<uint8_t> table;
        ASSERT_TRUE(decodeAll(*opened.decoder, opened.file, table));
        EXPECT_EQ(table, c.recipe.data);
        const bool stored = opened.decoder->blockStart[1] - opened.decoder->blockStart[0] ==
                            std::min<uint64_t>(8192, c.recipe.data.size());
        EXPECT_EQ(stored, c.expectStoredBlocks);
    }
}

TEST(CompressedTable, AllZeroCodeDecodesZerosWithoutInput) {
    CompressedTableRecipe recipe = recipeOf(std::vector<uint8_t>(2 * 8192 + 5, 0));
    recipe.allZeroLengths = true;
    TableDirectory directory;
    Opened opened;
    openBytes(directory, writeCompressedTable(recipe), opened);
    ASSERT_EQ(opened.error, 0);
    std::vector<uint8_t> table;
    ASSERT_TRUE(decodeAll(*opened.decoder, opened.file, table));
    EXPECT_EQ(table, recipe.data);
}

// Byte changes of a good file and the error each must give.
TEST(CompressedTable, HeaderChecks) {
    const std::string good = writeCompressedTable(recipeOf(randomBytes(20000, 4, 5)));
    const CompressedTableLayout layout = layoutOf(good);
    const auto changed = [&](size_t at, uint8_t value, bool reseal) {
        std::string file = good;
        file[at] = static_cast<char>(value);
        if (reseal) resealHeader(file);
        return file;
    };
    const struct {
        const char* name;
        std::string file;
        int32_t error;
    } cases[] = {
        {"short header", good.substr(0, 79), TableReadError},
        {"wrong signature", changed(3, 'X', false), TableReadError},
        {"signature padding", changed(62, 1, false), TableReadError},
        {"block bits above 16", changed(70, 17, true), TableBroken},
        {"distance count", changed(71, 23, true), TableBroken},
        {"fixed bytes", changed(77, 0x41, true), TableBroken},
        {"header size below 84", changed(67, 83, false).replace(64, 3, std::string(3, '\0')),
         TableBroken},
        {"block index byte (checksum)", changed(layout.areaOne, good[layout.areaOne] ^ 1, false),
         TableBroken},
        {"header cut short", good.substr(0, layout.headerBytes - 2), TableReadError},
        {"blocks cut short", good.substr(0, good.size() - 1), TableBroken},
        {"no blocks", changed(75, 0, true).replace(72, 4, std::string(4, '\0')), TableBroken},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TableDirectory directory;
        Opened opened;
        openBytes(directory, c.file, opened);
        EXPECT_EQ(opened.error, c.error);
        EXPECT_EQ(opened.decoder, nullptr);
    }
}

TEST(CompressedTable, BlockSizeOtherThan8192IsReportedToTheCaller) {
    CompressedTableRecipe recipe = recipeOf(randomBytes(10000, 4, 6));
    recipe.blockBits = 12;
    for (uint32_t& distance : recipe.distances) distance = std::min<uint32_t>(distance, 4095);
    TableDirectory directory;
    Opened opened;
    openBytes(directory, writeCompressedTable(recipe), opened);
    ASSERT_EQ(opened.error, 0);
    EXPECT_EQ(opened.decoder->blockSize, 4096u);
}

// Code lengths that do not make a complete prefix code.
TEST(CompressedTable, BrokenCodesAreRefused) {
    const CompressedTableRecipe base = recipeOf(randomBytes(9000, 6, 8), false);
    const struct {
        const char* name;
        std::vector<std::pair<int32_t, uint8_t>> lengths;
    } cases[] = {
        {"incomplete", {{0, 1}, {1, 2}}},
        {"over-full", {{0, 1}, {1, 1}, {2, 2}}},
        {"one symbol of length 2", {{0, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CompressedTableRecipe recipe = base;
        recipe.writtenLengths.assign(1024, 0);
        for (const auto& [symbol, length] : c.lengths) recipe.writtenLengths[symbol] = length;
        TableDirectory directory;
        Opened opened;
        openBytes(directory, writeCompressedTable(recipe), opened);
        EXPECT_EQ(opened.error, TableBroken);
    }
}

// One used symbol of length 1 repeats without consuming bits.
TEST(CompressedTable, LoneSymbolRepeatsWithoutBits) {
    const CompressedTableRecipe recipe = recipeOf(std::vector<uint8_t>(8192 + 77, 9), false);
    TableDirectory directory;
    Opened opened;
    openBytes(directory, writeCompressedTable(recipe), opened);
    ASSERT_EQ(opened.error, 0);
    std::vector<uint8_t> table;
    ASSERT_TRUE(decodeAll(*opened.decoder, opened.file, table));
    EXPECT_EQ(table, recipe.data);
}

// Hostile files: random damage to the code lengths (with the checksum
// made right again, so that the damage reaches the code reader), to the
// block data and to the file's length. Opening either fails or gives a
// decoder whose blocks decode or fail; nothing may crash or stray.
TEST(CompressedTable, HostileFilesFailCleanly) {
    std::vector<uint8_t> data = randomBytes(5 * 8192 + 999, 9, 11);
    for (size_t i = 0; i < data.size(); i += 97) data[i] = static_cast<uint8_t>(i);
    const std::string good = writeCompressedTable(recipeOf(data));
    const CompressedTableLayout layout = layoutOf(good);
    std::mt19937 random(99);
    TableDirectory directory;
    int32_t opened = 0, refused = 0, decoded = 0, failedBlocks = 0;
    for (int32_t trial = 0; trial < 600; ++trial) {
        std::string file = good;
        const int32_t kind = trial % 4;
        const int32_t changes = 1 + static_cast<int32_t>(random() % 4);
        for (int32_t c = 0; c < changes; ++c) {
            size_t at = 0;
            if (kind == 0)
                at = layout.areaTwo + random() % (layout.headerBytes - 4 - layout.areaTwo);
            if (kind == 1) at = layout.areaOne + random() % (layout.areaTwo - layout.areaOne);
            if (kind == 2) at = layout.headerBytes + random() % (file.size() - layout.headerBytes);
            if (kind != 3) file[at] = static_cast<char>(file[at] ^ (1 << (random() % 8)));
        }
        if (kind == 3) file.resize(random() % file.size());
        if (kind < 2) resealHeader(file);
        Opened result;
        openBytes(directory, file, result);
        if (result.decoder == nullptr) {
            ++refused;
            continue;
        }
        ++opened;
        std::vector<uint8_t> table;
        if (decodeAll(*result.decoder, result.file, table))
            ++decoded;
        else
            ++failedBlocks;
    }
    // The trials reached every path.
    EXPECT_GT(refused, 50);
    EXPECT_GT(decoded, 20);
    EXPECT_GT(failedBlocks, 20);
}

}  // namespace
