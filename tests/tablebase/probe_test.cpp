// Registration, the block cache and the probe, in-process, over table files
// the tests write: entry numbers come from the worked examples of the
// format (kqk: Ke1 Qd4 against Ka8 is entry 11,433 with White to move and
// 1,639 with Black to move), not from the code under test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "compressed_writer.h"
#include "platform/clock.h"
#include "position/attack_tables.h"
#include "position/setup.h"
#include "retrograde.h"
#include "table_directory.h"
#include "tablebase/block_cache.h"
#include "tablebase/probe.h"
#include "tablebase/registry.h"
#include "tablebase/tb_index.h"

namespace {

constexpr uint32_t KqkWhiteEntry = 11433;  // Ke1 Qd4 / Ka8
constexpr uint32_t KqkBlackEntry = 1639;
constexpr uint32_t KqkWhiteSize = 25629, KqkBlackSize = 28644;
constexpr int32_t Kqk = 5, Krk = 4, Kpk = 1, Krkr = 15, Kppkp = 36, Krnknn = 151;

// The search's score of a table entry at ply: a win in n moves (byte
// 127 - n) mates at ply + 2n - 1, a loss after n moves (byte n - 126) is
// mated at ply + 2n; a side mated at ply p scores p / 2 - 29999.
int32_t winScore(int32_t n, int32_t ply) {
    return 29999 - (ply + 2 * n - 1) / 2;
}
int32_t lossScore(int32_t n, int32_t ply) {
    return (ply + 2 * n) / 2 - 29999;
}

std::string compressed(const std::vector<uint8_t>& data) {
    CompressedTableRecipe recipe;
    recipe.data = data;
    return writeCompressedTable(recipe);
}

std::string zeroCompressed(uint64_t bytes) {
    CompressedTableRecipe recipe;
    recipe.zeroBytes = bytes;
    return writeCompressedTable(recipe);
}

std::string captured(const std::function<void()>& statement) {
    ::testing::internal::CaptureStdout();
    statement();
    return ::testing::internal::GetCapturedStdout();
}

class TablebaseProbe : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        nowMs();
        buildAttackTables();
    }
    // "tbpath" over the list; returns what it printed.
    std::string tbpath(const std::string& list) {
        return captured([&] { tablebasePathCommand(list.c_str()); });
    }
    // The probe of a FEN position at ply.
    ::TablebaseProbe probe(const char* fen, int32_t ply = 0) {
        static Position position;
        EXPECT_EQ(setupFromFenLine(position, fen), 0) << fen;
        return tbProbe(position, ply);
    }
    void TearDown() override { tbpath(empty_.path()); }

    TableDirectory directory_;
    TableDirectory empty_;
};

const char* const KqkWhiteToMove = "k7/8/8/8/3Q4/8/8/4K3 w - - 0 1";
const char* const KqkBlackToMove = "k7/8/8/8/3Q4/8/8/4K3 b - - 0 1";

TEST_F(TablebaseProbe, CompressedWhiteToMoveFileAlone) {
    directory_.write("kqk.nbw.emd", compressed(tableBytes(KqkWhiteSize, {{KqkWhiteEntry, 5}})));
    EXPECT_EQ(tbpath(directory_.path()),
              "Checking for Tablebase Files\nIncluding 3-man Endgame Table Bases\n\n");
    EXPECT_EQ(tablebaseRegistry.maxPieces, 3);
    const auto white = probe(KqkWhiteToMove, 4);
    EXPECT_TRUE(white.probed);
    ASSERT_TRUE(white.found);
    EXPECT_EQ(white.score, winScore(127 - 5, 4));
    const auto black = probe(KqkBlackToMove, 4);
    EXPECT_TRUE(black.probed);
    EXPECT_FALSE(black.found);
}

// Black's king and queen against White's king, White to move: the table of
// the weak side to move, with the colours exchanged.
TEST_F(TablebaseProbe, ColourExchangedPositionReadsTheWeakSideFile) {
    directory_.write("kqk.nbb", tableBytes(KqkBlackSize, {{KqkBlackEntry, -3}}));
    tbpath(directory_.path());
    const auto result = probe("K7/8/8/8/3q4/8/8/4k3 w - - 0 1", 10);
    ASSERT_TRUE(result.found);
    EXPECT_EQ(result.score, lossScore(126 - 3, 10));
    EXPECT_TRUE(probe(KqkBlackToMove).found);
    EXPECT_EQ(probe(KqkBlackToMove).score, lossScore(126 - 3, 0));
}

TEST_F(TablebaseProbe, StoredBytesAndTheirValues) {
    const std::vector<std::pair<int8_t, int32_t>> values = {
        {0, 0},       {1, 32641},     {126, 32766},   {127, 32767},
        {-1, -32641}, {-126, -32766}, {-127, -32640}, {-128, 32640},
    };
    std::vector<std::pair<uint32_t, int8_t>> entries;
    for (size_t i = 0; i < values.size(); ++i)
        entries.push_back({static_cast<uint32_t>(100 + i), values[i].first});
    directory_.write("kqk.nbw", tableBytes(KqkWhiteSize, entries));
    tbpath(directory_.path());
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(readTableValue(Kqk, 0, static_cast<uint32_t>(100 + i)), values[i].second)
            << int{values[i].first};
}

// Every distance the table generator writes reads back as that distance: a
// win in w moves as 32,767 - w, a loss after m moves as m - 32,766, out to the
// far end of the byte scale (a win in 127, a loss after 126) and kppkp's
// seven losses after 127 moves, which the probe knows by their entries.
TEST_F(TablebaseProbe, GeneratorsDistancesReadBackAsTheyWereMeant) {
    std::vector<std::pair<uint32_t, int8_t>> entries;
    for (int moves = 1; moves <= tbgen::LongestWin; ++moves)
        entries.push_back({static_cast<uint32_t>(moves), tbgen::winIn(moves)});
    for (int moves = 0; moves <= tbgen::LongestLoss; ++moves)
        entries.push_back({static_cast<uint32_t>(1000 + moves), tbgen::lossAfter(moves)});
    directory_.write("kqk.nbw", tableBytes(KqkWhiteSize, entries));
    directory_.write("kppkp.nbb.emd", zeroCompressed(89391280));
    tbpath(directory_.path());
    for (int moves = 1; moves <= tbgen::LongestWin; ++moves) {
        EXPECT_EQ(readTableValue(Kqk, 0, static_cast<uint32_t>(moves)), 32767 - moves) << moves;
        EXPECT_TRUE(tbgen::isWin(tbgen::winIn(moves)));
        EXPECT_EQ(tbgen::winMoves(tbgen::winIn(moves)), moves);
    }
    for (int moves = 0; moves <= tbgen::LongestLoss; ++moves) {
        EXPECT_EQ(readTableValue(Kqk, 0, static_cast<uint32_t>(1000 + moves)), moves - 32766)
            << moves;
        EXPECT_TRUE(tbgen::isLoss(tbgen::lossAfter(moves)));
        EXPECT_EQ(tbgen::lossMoves(tbgen::lossAfter(moves)), moves);
    }
    for (uint32_t index : tbgen::kppkpLongLosses) {
        EXPECT_EQ(readTableValue(Kppkp, 1, index), 127 - 32766) << index;
        EXPECT_TRUE(tbgen::isBeyondTheScale(Kppkp, 1, index));
        EXPECT_FALSE(tbgen::isBeyondTheScale(Kppkp, 0, index));
    }
    EXPECT_FALSE(tbgen::isBeyondTheScale(Kppkp, 1, 56802429u));
}

TEST_F(TablebaseProbe, ScoresPreferQuickWinsAndSlowLosses) {
    const struct {
        int8_t stored;
        int32_t ply;
        bool found;
        int32_t score;
    } cases[] = {
        {126, 7, true, 29995},
        {126, 0, true, winScore(1, 0)},
        {126, 1, true, winScore(1, 1)},
        {100, 2, true, winScore(27, 2)},
        {1, 0, true, winScore(126, 0)},
        {-1, 6, true, lossScore(125, 6)},
        {-125, 1, true, lossScore(1, 1)},
        {-126, 0, true, lossScore(0, 0)},
        {-127, 2, true, -32640 + 2767 + 1},
        {-128, 2, true, 32640 - 2767 - 1},
        {0, 9, true, 0},
        {127, 0, false, 0},
    };
    for (const auto& c : cases) {
        TableDirectory directory;
        directory.write("kqk.nbw", tableBytes(KqkWhiteSize, {{KqkWhiteEntry, c.stored}}));
        tbpath(directory.path());
        const auto result = probe(KqkWhiteToMove, c.ply);
        EXPECT_TRUE(result.probed);
        EXPECT_EQ(result.found, c.found) << int{c.stored};
        if (c.found) {
            EXPECT_EQ(result.score, c.score) << int{c.stored} << " at ply " << c.ply;
        }
    }
}

// A win in n moves and, one ply deeper, the loss after n - 1 moves it leads
// to score alike for the winner, at even and odd plies: the search then
// never prefers a longer mate to a shorter one.
TEST_F(TablebaseProbe, WinAndTheLossItLeadsToScoreAlike) {
    for (int32_t n = 1; n <= 30; n += 7) {
        directory_.write("kqk.nbw", tableBytes(KqkWhiteSize, {{KqkWhiteEntry, int8_t(127 - n)}}));
        directory_.write("kqk.nbb",
                         tableBytes(KqkBlackSize, {{KqkBlackEntry, int8_t(n - 1 - 126)}}));
        tbpath(directory_.path());
        for (int32_t ply = 1; ply <= 6; ++ply)
            EXPECT_EQ(probe(KqkWhiteToMove, ply).score, -probe(KqkBlackToMove, ply + 1).score)
                << "win in " << n << " at ply " << ply;
    }
}

// The cheap gates: both sides above a queen's worth of material, or more
// men than the largest class registered, are not looked up at all.
TEST_F(TablebaseProbe, GatesBeforeTheLookUp) {
    directory_.write("kqk.nbw", tableBytes(KqkWhiteSize));
    tbpath(directory_.path());
    const struct {
        const char* fen;
        int32_t maxPieces;
        bool probed;
    } cases[] = {
        {"k7/8/8/8/3Q4/8/8/3RK3 w - - 0 1", 6, true},     // 1,400 against 0
        {"kr6/q7/8/8/3Q4/8/8/4K3 w - - 0 1", 6, true},    // 900 against 1,400
        {"kq6/p7/8/8/3Q4/8/P7/4K3 w - - 0 1", 6, false},  // 1,000 against 1,000
        {"k7/p7/8/8/3Q4/8/P7/3RK3 w - - 0 1", 5, false},  // six men, five-man tables
        {"k7/8/8/8/3Q4/8/8/3RK3 w - - 0 1", 3, false},    // four men, three-man tables
    };
    for (const auto& c : cases) {
        tablebaseRegistry.maxPieces = c.maxPieces;
        EXPECT_EQ(probe(c.fen).probed, c.probed) << c.fen;
    }
}

TEST_F(TablebaseProbe, OneFileServesBothSidesToMove) {
    directory_.write("krkr.nbw.emd", zeroCompressed(1649196));
    EXPECT_EQ(tbpath(directory_.path()),
              "Checking for Tablebase Files\nIncluding 4-man Endgame Table Bases\n\n");
    EXPECT_TRUE(probe("r3k3/8/8/8/8/8/8/R3K3 w - - 0 1").found);
    EXPECT_TRUE(probe("r3k3/8/8/8/8/8/8/R3K3 b - - 0 1").found);
    EXPECT_EQ(tableSide(Krkr, 1).path, tableSide(Krkr, 0).path);
}

// kpkp has the same material for both colours but a file per side to move:
// it registers (its material once) and each side to move reads its own file.
TEST_F(TablebaseProbe, PawnAgainstPawnHasAFilePerSideToMove) {
    directory_.write("kpkp.nbw", std::vector<uint8_t>(3863492, 5));
    directory_.write("kpkp.nbb", std::vector<uint8_t>(3863492, static_cast<uint8_t>(-3)));
    EXPECT_EQ(tbpath(directory_.path()),
              "Checking for Tablebase Files\nIncluding 4-man Endgame Table Bases\n\n");
    for (const char* fen :
         {"4k3/4p3/8/8/8/8/4P3/4K3 w - - 0 1", "8/8/2k5/5p2/8/1P6/8/6K1 w - - 0 1"}) {
        const auto white = probe(fen, 2);
        ASSERT_TRUE(white.found) << fen;
        EXPECT_EQ(white.score, winScore(127 - 5, 2)) << fen;
    }
    const auto black = probe("4k3/4p3/8/8/8/8/4P3/4K3 b - - 0 1", 2);
    ASSERT_TRUE(black.found);
    EXPECT_EQ(black.score, lossScore(126 - 3, 2));
}

TEST_F(TablebaseProbe, SeveralDirectoriesTheFirstWins) {
    TableDirectory second;
    directory_.write("kqk.nbw", tableBytes(KqkWhiteSize, {{KqkWhiteEntry, 5}}));
    second.write("kqk.nbw", tableBytes(KqkWhiteSize, {{KqkWhiteEntry, 9}}));
    second.write("krk.nbw", tableBytes(27030));
    for (const char* separator : {";", ","}) {
        tbpath(directory_.path() + separator + second.path());
        EXPECT_EQ(probe(KqkWhiteToMove).score, winScore(127 - 5, 0));
        EXPECT_EQ(std::string(tableSide(Krk, 0).path), second.file("krk.nbw"));
    }
    tbpath(second.path() + ";" + directory_.path());
    EXPECT_EQ(probe(KqkWhiteToMove).score, winScore(127 - 9, 0));
}

TEST_F(TablebaseProbe, CompressedNameForms) {
    const std::string table = compressed(tableBytes(81664, {{10487, 4}}));
    for (const char* name : {"kpk_nbw.emd", "kpknbw.emd"}) {
        TableDirectory directory;
        directory.write(name, table);
        tbpath(directory.path());
        EXPECT_EQ(std::string(tableSide(Kpk, 0).path), directory.file(name));
        EXPECT_EQ(probe("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1").score, winScore(127 - 4, 0));
    }
}

// A long directory name (beyond any fixed buffer) is joined safely.
TEST_F(TablebaseProbe, LongDirectoryNames) {
    std::string deep = directory_.path();
    while (deep.size() < 600) {
        deep += "/" + std::string(60, 'd');
        std::filesystem::create_directory(deep);
    }
    std::ofstream(deep + "/kqk.nbw", std::ios::binary)
        .write(std::string(KqkWhiteSize, '\0').data(), KqkWhiteSize);
    EXPECT_NE(tbpath(directory_.path() + ";" + deep).find("3-man"), std::string::npos);
    EXPECT_EQ(std::string(tableSide(Kqk, 0).path), deep + "/kqk.nbw");
}

TEST_F(TablebaseProbe, SixteenBitEntries) {
    // The file's length is not checked for tables of 16-bit entries.
    std::vector<uint8_t> bytes(8192, 0);
    bytes[10] = 0x34;
    bytes[11] = 0x82;
    directory_.write("krnknn.nbw", bytes);
    EXPECT_NE(tbpath(directory_.path()).find("6-man"), std::string::npos);
    EXPECT_EQ(readTableValue(Krnknn, 0, 5), 0x34 - 126 * 256);
    EXPECT_EQ(readTableValue(Krnknn, 0, 6), 0);
}

TEST_F(TablebaseProbe, KppkpEntriesThatAreLossesWhateverTheFileSays) {
    directory_.write("kppkp.nbb.emd", zeroCompressed(89391280));
    tbpath(directory_.path());
    for (uint32_t index :
         {56802428u, 56811076u, 56849992u, 56858640u, 59592489u, 67775659u, 71071628u})
        EXPECT_EQ(readTableValue(Kppkp, 1, index), -32639) << index;
    EXPECT_EQ(readTableValue(Kppkp, 1, 56802429u), 0);
    EXPECT_EQ(readTableValue(Kppkp, 0, 56802428u), TableValueUnavailable);
}

TEST_F(TablebaseProbe, BlockCacheKeepsTheMostRecent506Blocks) {
    directory_.write("kppkp.nbb.emd", zeroCompressed(89391280));
    tbpath(directory_.path());
    ASSERT_EQ(blockCacheSlots(), 506);
    const int64_t before = blockCacheReads();
    EXPECT_EQ(fetchEntryByte(Kppkp, 1, 0, 5), 0);
    EXPECT_EQ(fetchEntryByte(Kppkp, 1, 0, 6), 0);
    EXPECT_EQ(blockCacheReads() - before, 1);  // the same block twice: one read
    for (uint32_t k = 1; k <= 506; ++k) fetchEntryByte(Kppkp, 1, k, 0);
    EXPECT_EQ(blockCacheReads() - before, 507);
    fetchEntryByte(Kppkp, 1, 506, 0);  // still cached
    EXPECT_EQ(blockCacheReads() - before, 507);
    fetchEntryByte(Kppkp, 1, 0, 0);  // the least recent, replaced
    EXPECT_EQ(blockCacheReads() - before, 508);
}

TEST_F(TablebaseProbe, ShortLastBlockOfAPlainTable) {
    directory_.write("kpk.nbw", tableBytes(81664, {{81663, 9}}));
    tbpath(directory_.path());
    EXPECT_EQ(fetchEntryByte(Kpk, 0, 9, 7935), 9);
    EXPECT_EQ(fetchEntryByte(Kpk, 0, 9, 7936), TableValueUnavailable);
}

TEST_F(TablebaseProbe, DeletedFileDropsItsSideOnly) {
    directory_.write("kqk.nbw", tableBytes(KqkWhiteSize, {{KqkWhiteEntry, 5}}));
    directory_.write("krk.nbw", tableBytes(27030));
    tbpath(directory_.path());
    ASSERT_TRUE(probe(KqkWhiteToMove).found);
    directory_.remove("krk.nbw");
    const int64_t reads = blockCacheReads();
    const auto result = probe("k7/8/8/8/3R4/8/8/4K3 w - - 0 1");
    EXPECT_TRUE(result.probed);
    EXPECT_FALSE(result.found);
    EXPECT_EQ(tableSide(Krk, 0).path, nullptr);
    EXPECT_FALSE(probe("k7/8/8/8/3R4/8/8/4K3 w - - 0 1").found);
    EXPECT_TRUE(probe(KqkWhiteToMove).found);
    EXPECT_EQ(blockCacheReads(), reads);  // kqk's block stayed cached
}

TEST_F(TablebaseProbe, DirectoryWithoutTables) {
    EXPECT_EQ(tbpath(empty_.path()), "Checking for Tablebase Files\n");
    EXPECT_EQ(tablebaseRegistry.maxPieces, 0);
    EXPECT_FALSE(probe(KqkWhiteToMove).probed);
}

}  // namespace
