// Tables written by the tbgen program, checked position by position against
// the independent referee in mate_search.cpp: on random legal positions of
// each class every value must follow from the values of the positions its
// moves lead to, short mates (within two moves for three men, one for four)
// and short losses must be exactly the ones a brute-force search finds, and
// the compressed files must hold the same bytes as the plain ones.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "build_kind.h"
#include "child_process.h"
#include "emd_reader.h"
#include "engine_decoder_reading.h"
#include "mate_search.h"
#include "tablebase/tb_index.h"

namespace {

namespace fs = std::filesystem;
using referee::Board;

std::vector<uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
}

// A directory of tables written by tbgen, removed at the end.
class GeneratedTables {
  public:
    // With compressed the directory gets both forms of every table.
    explicit GeneratedTables(const std::vector<std::string>& classes, bool compressed = true) {
        buildIndexTables();
        char pattern[] = "/tmp/tbgen-test-XXXXXX";
        directory_ = mkdtemp(pattern);
        std::vector<std::string> argv = {TBGEN_PATH, directory_.string()};
        if (compressed) argv.insert(argv.begin() + 1, "--both");
        argv.insert(argv.end(), classes.begin(), classes.end());
        ChildProcess tbgen(argv);
        tbgen.drain(0);
        std::optional<int> status = tbgen.waitExit(15 * 60 * 1000);
        ok_ = status && *status == 0;
        for (const auto& file : fs::directory_iterator(directory_))
            files_[file.path().filename().string()] = readFile(file.path());
    }
    ~GeneratedTables() { fs::remove_all(directory_); }

    bool ok() const { return ok_; }
    const std::map<std::string, std::vector<uint8_t>>& files() const { return files_; }
    const std::vector<uint8_t>* file(const std::string& name) const {
        auto found = files_.find(name);
        return found == files_.end() ? nullptr : &found->second;
    }

    // The table value of a legal position, read as the engine reads it: the
    // class from the material, the colours exchanged (the invert flag) when
    // Black holds the strong side, the entry from the index family.
    int value(const Board& board) const {
        int32_t counts[2][TbKinds] = {};
        PieceLists lists[2] = {};
        for (int s = 0; s < 128; ++s) {
            if ((s & 0x88) || board.square[s].kind == referee::Empty) continue;
            const int colour = board.square[s].colour;
            const int square = (s >> 4) * 8 + (s & 15);
            if (board.square[s].kind == referee::King) {
                lists[colour].king = square;
                continue;
            }
            const int kind = board.square[s].kind - referee::Pawn;  // TbPawn..TbQueen
            lists[colour].square[kind][lists[colour].count[kind]++] = square;
            ++counts[colour][kind];
        }
        const int32_t signedId = tbClassOfMaterial(counts);
        if (signedId == 0) return board.men() == 2 ? 0 : -1000;
        const bool invert = signedId < 0;
        const int id = invert ? -signedId : signedId;
        const int strong = invert ? 1 : 0;
        const int side = board.sideToMove == strong ? StrongToMove : WeakToMove;
        const bool oneFile = tbClasses[id].flags & OneFile;
        const std::vector<uint8_t>* table =
            file(std::string(tbClasses[id].signature) +
                 (side == StrongToMove || oneFile ? ".nbw" : ".nbb"));
        if (!table) return -1000;
        const uint32_t index = tbIndex(id, side, lists[strong], lists[1 - strong], invert);
        if (index >= table->size()) return -1000;
        return static_cast<int8_t>((*table)[index]);
    }

  private:
    fs::path directory_;
    bool ok_ = false;
    std::map<std::string, std::vector<uint8_t>> files_;
};

// A random legal position of the class, the strong side's colour and the
// side to move drawn at random too.
Board randomPosition(int id, std::mt19937& random) {
    int32_t counts[2][TbKinds];
    signatureCounts(tbClasses[id].signature, counts);
    for (;;) {
        Board board;
        const int strong = static_cast<int>(random() % 2);
        auto place = [&](referee::Kind kind, int colour) {
            for (;;) {
                int file = static_cast<int>(random() % 8), rank = static_cast<int>(random() % 8);
                if (kind == referee::Pawn && (rank == 0 || rank == 7)) continue;
                if (board.square[rank * 16 + file].kind != referee::Empty) continue;
                return board.put(file, rank, kind, colour);
            }
        };
        place(referee::King, 0);
        place(referee::King, 1);
        for (int side = 0; side < 2; ++side)
            for (int kind = 0; kind < TbKinds; ++kind)
                for (int n = 0; n < counts[side][kind]; ++n)
                    place(static_cast<referee::Kind>(referee::Pawn + kind),
                          side == 0 ? strong : 1 - strong);
        board.sideToMove = static_cast<int>(random() % 2);
        if (!board.attacked(board.kingSquare(1 - board.sideToMove), board.sideToMove)) return board;
    }
}

std::string describe(const Board& board) {
    std::string text;
    const char* letters = " PNBRQK";
    for (int s = 0; s < 128; ++s) {
        if ((s & 0x88) || board.square[s].kind == referee::Empty) continue;
        text += board.square[s].colour ? 'b' : 'w';
        text += letters[board.square[s].kind];
        text += static_cast<char>('a' + (s & 15));
        text += static_cast<char>('1' + (s >> 4));
        text += ' ';
    }
    return text + (board.sideToMove ? "black to move" : "white to move");
}

// Every check on `positions` random positions of each class; the
// brute-force search on every eighth of them, looking `depth` moves deep.
void checkClasses(const GeneratedTables& tables, const std::vector<std::string>& classes,
                  int positions, int depth = 1) {
    std::mt19937 random(20260);
    for (const std::string& signature : classes) {
        SCOPED_TRACE(signature);
        const int id = tbClassOfSignature(signature.c_str());
        int failures = 0;
        for (int n = 0; n < positions && failures < 5; ++n) {
            const Board board = randomPosition(id, random);
            const int value = tables.value(board);
            const int expected = referee::valueFromSuccessors(
                board, [&](const Board& b) { return tables.value(b); });
            bool good = value != 127 && value == expected;
            // Mates within the depth and losses within one move less
            // exactly where the table says so.
            if (n % 8 == 0)
                good =
                    good &&
                    (value >= 127 - depth && value < 127) == referee::forcesMate(board, depth) &&
                    (value < 0 && value <= depth - 127) == referee::isMatedWithin(board, depth - 1);
            if (!good) {
                ++failures;
                ADD_FAILURE() << describe(board) << ": table " << value << ", from its moves "
                              << expected;
            }
        }
    }
}

// The compressed files hold exactly the plain files' bytes, in a fraction of
// their size, read by either reader.
void checkCompressedForms(const GeneratedTables& tables) {
    int compared = 0;
    for (const auto& [name, bytes] : tables.files()) {
        if (!name.ends_with(".emd")) continue;
        const std::vector<uint8_t>* plain = tables.file(name.substr(0, name.size() - 4));
        ASSERT_TRUE(plain) << name;
        std::string error;
        std::optional<EmdContents> contents = readEmd(bytes, &error);
        ASSERT_TRUE(contents) << name << ": " << error;
        EXPECT_EQ(contents->table, *plain) << name;
        EXPECT_EQ(readWithEngineDecoder(bytes), *plain) << name;
        EXPECT_LT(bytes.size(), plain->size() / 2 + 1024) << name;
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

TEST(GeneratedTables, ThreeMenClasses) {
    const std::vector<std::string> classes = {"kpk", "knk", "kbk", "krk", "kqk"};
    GeneratedTables tables(classes);
    ASSERT_TRUE(tables.ok());
    // Sizes the engine's registry expects, both sides to move.
    for (int id = 1; id <= 5; ++id)
        for (int side = 0; side < 2; ++side) {
            const std::vector<uint8_t>* table =
                tables.file(std::string(tbClasses[id].signature) + (side ? ".nbb" : ".nbw"));
            ASSERT_TRUE(table);
            EXPECT_EQ(table->size(), tbClasses[id].expectedEntries[side]);
        }
    checkClasses(tables, classes, Sanitized ? 300 : 3000, 2);
    checkCompressedForms(tables);

    // The known longest mates: KQK 10, KRK 16, KPK 28 moves; minor pieces
    // alone never win.
    auto longestWin = [&](const std::string& name) {
        int longest = 0;
        for (uint8_t byte : *tables.file(name))
            if (byte > 0 && byte < 127) longest = std::max(longest, 127 - byte);
        return longest;
    };
    EXPECT_EQ(longestWin("kqk.nbw"), 10);
    EXPECT_EQ(longestWin("krk.nbw"), 16);
    EXPECT_EQ(longestWin("kpk.nbw"), 28);
    EXPECT_EQ(longestWin("knk.nbw"), 0);
    EXPECT_EQ(longestWin("kbk.nbw"), 0);
}

// Four men: far heavier to build, so only in the Release pass.
TEST(GeneratedTables, FourMenClasses) {
    if (Sanitized) GTEST_SKIP() << "four-man tables are built and checked in the Release pass";
    // With every class their captures and promotions lead to.
    const std::vector<std::string> classes = {"kpk",  "knk",  "kbk",  "krk",  "kqk", "kqkr",
                                              "krkr", "krkb", "krkn", "kbnk", "krkp"};
    GeneratedTables tables(classes, false);
    ASSERT_TRUE(tables.ok());
    for (const char* signature : {"kqkr", "kbnk", "krkp"}) {
        const int id = tbClassOfSignature(signature);
        for (int side : {0, 1}) {
            const std::vector<uint8_t>* table =
                tables.file(std::string(signature) + (side ? ".nbb" : ".nbw"));
            ASSERT_TRUE(table) << signature;
            EXPECT_EQ(table->size(), tbClasses[id].expectedEntries[side]);
        }
    }
    // krkr serves both sides from one file.
    EXPECT_TRUE(tables.file("krkr.nbw"));
    EXPECT_FALSE(tables.file("krkr.nbb"));
    checkClasses(tables, {"kqkr", "kbnk", "krkp", "krkr", "krkb", "krkn"}, 1000);
}

}  // namespace

// Pawns on both sides bring in en passant and fifteen four-man classes: a
// minute or more of building, so only on request.
TEST(GeneratedTables, PawnsOnBothSides) {
    if (Sanitized || !std::getenv("TABLE_TOOLS_HEAVY_TESTS"))
        GTEST_SKIP() << "set TABLE_TOOLS_HEAVY_TESTS=1 to build and check kpkp (a minute or more)";
    const std::vector<std::string> classes = {
        "kpk",  "knk",  "kbk",  "krk",  "kqk",  "kqkq", "kqkr", "kqkb", "kqkn", "krkr",
        "krkb", "krkn", "kbkb", "kbkn", "knkn", "kqkp", "krkp", "kbkp", "knkp", "kpkp"};
    GeneratedTables tables(classes, false);
    ASSERT_TRUE(tables.ok());
    for (int side : {0, 1})
        EXPECT_EQ(tables.file(std::string("kpkp") + (side ? ".nbb" : ".nbw"))->size(),
                  tbClasses[6].expectedEntries[side]);
    checkClasses(tables, {"kpkp", "kqkp", "knkp"}, 4000);
    // Black's d7-d5 would let c5 take en passant: the value of that move
    // counts the capture.
    Board board;
    board.put(6, 0, referee::King, 1);
    board.put(2, 4, referee::Pawn, 0);
    board.put(3, 6, referee::Pawn, 1);
    board.put(4, 7, referee::King, 0);
    board.sideToMove = 1;
    EXPECT_EQ(tables.value(board),
              referee::valueFromSuccessors(board, [&](const Board& b) { return tables.value(b); }));
}
