// The forward check of finished tables (tbgen --verify) and the per-class
// figures (CLASS.txt): the check passes on tables tbgen writes, plain or
// compressed, and names the position of an entry changed on purpose; the
// figures of the three-man classes equal those of a brute-force solution
// written here with the referee's own move rules, and the longest mates are
// the published ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "build_kind.h"
#include "child_process.h"
#include "engine_board.h"
#include "mate_search.h"
#include "position/consistency.h"
#include "position/setup.h"
#include "scratch_directory.h"
#include "table_summary.h"
#include "tablebase/tb_index.h"

namespace {

namespace fs = std::filesystem;
using referee::Board;

struct RunResult {
    int status = -1;
    std::string output;
};

RunResult runTbgen(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {TBGEN_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ChildProcess tbgen(argv, "", true);
    RunResult result;
    for (std::optional<std::string> line; (line = tbgen.readLine(20 * 60 * 1000));)
        result.output += *line + "\n";
    result.status = tbgen.waitExit(60 * 1000).value_or(-1);
    return result;
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
}

void changeByte(const std::string& path, uint32_t index, uint8_t value) {
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(index);
    file.put(static_cast<char>(value));
}

const std::vector<std::string> ThreeMen = {"kpk", "knk", "kbk", "krk", "kqk"};

// ---------------------------------------------------------------------------
// A brute-force solution of a three-man class (two kings and one white man),
// by passes over every placement with the referee's move rules: in pass d a
// position wins in d when a move leads to a loss after d - 1, and loses after
// d when every move leads to a win and the longest is d.

constexpr int Undecided = -1000;
constexpr int NoPlacement = 127;

struct ThreeManSolution {
    referee::Kind kind;
    std::vector<int> value[2];  // by side to move, [white king][black king][man]
    static int at(int whiteKing, int blackKing, int man) {
        return (whiteKing * 64 + blackKing) * 64 + man;
    }
};

int boardSquare(int square) {  // a1 = 0 .. h8 = 63 to 0x88
    return (square / 8) * 16 + square % 8;
}

ThreeManSolution solveThreeMen(referee::Kind kind,
                               const std::map<referee::Kind, ThreeManSolution>& promoted) {
    ThreeManSolution solution{kind, {}};
    const int placements = 64 * 64 * 64;
    struct Node {
        std::vector<int> inside;   // successors in the class: side * placements + placement
        std::vector<int> outside;  // values of successors in other classes
    };
    std::vector<Node> nodes(2 * placements);
    for (int side = 0; side < 2; ++side) solution.value[side].assign(placements, NoPlacement);
    for (int wk = 0; wk < 64; ++wk)
        for (int bk = 0; bk < 64; ++bk)
            for (int man = 0; man < 64; ++man) {
                if (wk == bk || wk == man || bk == man) continue;
                if (kind == referee::Pawn && (man / 8 == 0 || man / 8 == 7)) continue;
                for (int side = 0; side < 2; ++side) {
                    Board board;
                    board.put(wk % 8, wk / 8, referee::King, 0);
                    board.put(bk % 8, bk / 8, referee::King, 1);
                    board.put(man % 8, man / 8, kind, 0);
                    board.sideToMove = side;
                    if (board.attacked(board.kingSquare(1 - side), side)) continue;
                    const int at = ThreeManSolution::at(wk, bk, man);
                    solution.value[side][at] = Undecided;
                    Node& node = nodes[side * placements + at];
                    for (const Board& next : board.successors()) {
                        if (next.men() == 2) {
                            node.outside.push_back(0);
                            continue;
                        }
                        int kings[2] = {}, manSquare = 0;
                        referee::Kind manKind = referee::Empty;
                        for (int s = 0; s < 64; ++s) {
                            const referee::Piece piece = next.square[boardSquare(s)];
                            if (piece.kind == referee::King)
                                kings[piece.colour] = s;
                            else if (piece.kind != referee::Empty)
                                manSquare = s, manKind = static_cast<referee::Kind>(piece.kind);
                        }
                        const int nextAt = ThreeManSolution::at(kings[0], kings[1], manSquare);
                        if (manKind == kind)
                            node.inside.push_back((1 - side) * placements + nextAt);
                        else
                            node.outside.push_back(promoted.at(manKind).value[1 - side][nextAt]);
                    }
                }
            }
    auto valueOf = [&](int node) -> int& {
        return solution.value[node / placements][node % placements];
    };
    for (int pass = 0, quiet = 0; quiet < 2 && pass < 127; ++pass) {
        bool changed = false;
        for (int n = 0; n < 2 * placements; ++n) {
            if (valueOf(n) != Undecided) continue;
            const Node& node = nodes[n];
            if (node.inside.empty() && node.outside.empty()) {
                Board board;  // mate or stalemate: in check or not
                const int at = n % placements;
                board.put(at / 4096 % 8, at / 4096 / 8, referee::King, 0);
                board.put(at / 64 % 64 % 8, at / 64 % 64 / 8, referee::King, 1);
                board.put(at % 64 % 8, at % 64 / 8, kind, 0);
                board.sideToMove = n / placements;
                valueOf(n) = board.inCheck() ? -126 : 0;
                changed = true;
                continue;
            }
            // Wins in `pass`: a move to a loss after pass - 1. Losses after
            // `pass`: every move to a win, the slowest in pass.
            bool wins = false, allWins = true;
            int slowest = 127;
            auto look = [&](int v) {
                wins = wins || v == (pass - 1) - 126;
                allWins = allWins && v > 0 && v < 127;
                slowest = std::min(slowest, v);
            };
            for (int v : node.outside) look(v);
            for (int next : node.inside) look(valueOf(next));
            if (wins || (allWins && 127 - slowest == pass)) {
                valueOf(n) = wins ? 127 - pass : pass - 126;
                changed = true;
            }
        }
        quiet = changed ? 0 : quiet + 1;
    }
    for (int side = 0; side < 2; ++side)
        std::replace(solution.value[side].begin(), solution.value[side].end(), Undecided, 0);
    return solution;
}

// The figures the solution gives for the class's table entries: every legal
// position numbered by the engine's index family.
tbgen::ClassSummary figuresOf(int id, const ThreeManSolution& solution) {
    buildIndexTables();
    tbgen::ClassSummary summary;
    summary.id = id;
    const int manKind = solution.kind - referee::Pawn;  // TbPawn .. TbQueen
    for (int side = 0; side < 2; ++side) {
        std::vector<int> entries(tbClasses[id].expectedEntries[side], NoPlacement);
        for (int at = 0; at < 64 * 64 * 64; ++at) {
            const int value = solution.value[side][at];
            if (value == NoPlacement) continue;
            PieceLists white{}, black{};
            white.king = at / 4096, black.king = at / 64 % 64;
            white.count[manKind] = 1, white.square[manKind][0] = at % 64;
            const uint32_t index = tbIndex(id, side, white, black, false);
            EXPECT_LT(index, entries.size());
            if (index >= entries.size()) continue;
            EXPECT_TRUE(entries[index] == NoPlacement || entries[index] == value) << index;
            entries[index] = value;
        }
        tbgen::SideSummary& s = summary.side[side];
        s.entries = entries.size();
        for (int value : entries) {
            if (value == NoPlacement) continue;
            ++s.positions;
            if (value > 0) ++s.wins, s.longestWin = std::max(s.longestWin, 127 - value);
            if (value < 0) ++s.losses, s.longestLoss = std::max(s.longestLoss, value + 126);
            if (value == 0) ++s.draws;
        }
    }
    return summary;
}

TEST(TableSummary, ThreeMenFiguresEqualABruteForceSolution) {
    ScratchDirectory directory;
    RunResult made = runTbgen({"--compress", directory.path(), "kpk", "knk", "kbk", "krk", "kqk"});
    ASSERT_EQ(made.status, 0) << made.output;

    std::map<referee::Kind, ThreeManSolution> solved;
    for (referee::Kind kind :
         {referee::Queen, referee::Rook, referee::Bishop, referee::Knight, referee::Pawn})
        solved.emplace(kind, solveThreeMen(kind, solved));
    const std::map<std::string, referee::Kind> kinds = {{"kqk", referee::Queen},
                                                        {"krk", referee::Rook},
                                                        {"kbk", referee::Bishop},
                                                        {"knk", referee::Knight},
                                                        {"kpk", referee::Pawn}};
    for (const auto& [signature, kind] : kinds) {
        SCOPED_TRACE(signature);
        const int id = tbClassOfSignature(signature.c_str());
        const tbgen::ClassSummary expected = figuresOf(id, solved.at(kind));
        // The file beside the tables and the lines tbgen printed.
        const std::string text = tbgen::formatSummary(expected);
        EXPECT_EQ(readText(directory.file(tbgen::summaryFileName(id))), text);
        EXPECT_NE(made.output.find(text), std::string::npos);
    }
    // Published longest mates (distance to mate, in moves of the winner;
    // the loser's count in moves until mated).
    const std::string kpk = readText(directory.file("kpk.txt"));
    EXPECT_NE(kpk.find("kpk white to move: 81664 entries, 81664 positions, 62480 wins"),
              std::string::npos)
        << kpk;
    EXPECT_NE(kpk.find("longest win 28 moves (55 plies)"), std::string::npos) << kpk;
    EXPECT_NE(kpk.find("longest loss 28 moves (56 plies)"), std::string::npos) << kpk;
    EXPECT_NE(readText(directory.file("kqk.txt")).find("longest win 10 moves"), std::string::npos);
    EXPECT_NE(readText(directory.file("krk.txt")).find("longest win 16 moves"), std::string::npos);
}

// ---------------------------------------------------------------------------
// The engine's board as the check sets it up equals a set-up from text.

TEST(TableChecks, PlacedMenMatchASetUpFromText) {
    const Position& blank = tbgen::engineTemplatePosition();
    std::mt19937 random(1919);
    auto position = std::make_unique<Position>(blank);
    auto fromText = std::make_unique<Position>(blank);
    const PieceType kinds[] = {Queen, Rook, Bishop, Knight, Pawn};
    for (int n = 0; n < 500; ++n) {
        std::vector<tbgen::EngineMan> men;
        SquareSet used = 0;
        auto place = [&](PieceType kind, Colour colour) {
            for (;;) {
                const Square s = static_cast<Square>(random() % 64);
                if ((used >> s & 1) || (kind == Pawn && (rankOf(s) == 0 || rankOf(s) == 7)))
                    continue;
                used |= SquareSet{1} << s;
                men.push_back({s, kind, colour});
                return;
            }
        };
        place(King, White);
        place(King, Black);
        for (int extra = static_cast<int>(random() % 4); extra > 0; --extra)
            place(kinds[random() % 5], static_cast<Colour>(random() % 2));
        const Colour side = static_cast<Colour>(random() % 2);
        tbgen::placeMen(*position, men, side);
        const std::string fen = tbgen::fenOf(*position);
        if (setupFromFenLine(*fromText, fen.c_str()) != 0) continue;  // side not to move in check
        SCOPED_TRACE(fen);
        EXPECT_EQ(findInconsistency(*position), nullptr);
        EXPECT_EQ(std::memcmp(position->board, fromText->board, sizeof position->board), 0);
        EXPECT_EQ(
            std::memcmp(attackCounts(*position), attackCounts(*fromText), sizeof(AttackCounts)), 0);
        EXPECT_EQ(position->material[White], fromText->material[White]);
        EXPECT_EQ(position->material[Black], fromText->material[Black]);
        EXPECT_EQ(position->occupiedDiagA, fromText->occupiedDiagA);
        EXPECT_EQ(position->occupiedDiagB, fromText->occupiedDiagB);
        EXPECT_EQ(position->occupiedRot90, fromText->occupiedRot90);
    }
}

// ---------------------------------------------------------------------------
// tbgen --verify.

TEST(TableChecks, VerifyPassesOnThreeManTablesAndNamesAChangedEntry) {
    ScratchDirectory directory;
    ASSERT_EQ(runTbgen({"--both", directory.path(), "kpk", "knk", "kbk", "krk", "kqk"}).status, 0);
    // Compressed files only first: the check reads them as the engine does.
    ScratchDirectory compressed;
    for (const auto& file : fs::directory_iterator(directory.path()))
        if (file.path().extension() == ".emd")
            fs::copy_file(file.path(), fs::path(compressed.path()) / file.path().filename());
    RunResult passed = runTbgen({"--verify", "--threads", "2", compressed.path()});
    EXPECT_EQ(passed.status, 0) << passed.output;
    EXPECT_NE(passed.output.find("verified 5 classes"), std::string::npos) << passed.output;
    EXPECT_NE(passed.output.find("all correct"), std::string::npos);
    EXPECT_NE(passed.output.find(readText(directory.file("kqk.txt"))), std::string::npos);

    // Plain files from here on.
    for (const auto& file : fs::directory_iterator(directory.path()))
        if (file.path().extension() == ".emd") fs::remove(file.path());
    // White Kd1, Qe4 against Kh8 (the mirror of Ke1, Qd4 against Ka8, entry
    // 11,433 of kqk with White to move): a win in 7 moves made a win in 6.
    const std::string kqk = directory.file("kqk.nbw");
    const uint8_t stored = readBytes(kqk)[11433];
    ASSERT_EQ(stored, 127 - 7);
    struct Change {
        std::string file;
        uint32_t index;
        uint8_t value;
        std::string expected;
        std::string alsoExpected = "";
    };
    // An entry of krk with White to move that holds no legal position.
    const std::vector<uint8_t> krk = readBytes(directory.file("krk.nbw"));
    const uint32_t empty =
        static_cast<uint32_t>(std::find(krk.begin(), krk.end(), 127) - krk.begin());
    ASSERT_LT(empty, krk.size());
    const std::vector<Change> changes = {
        {kqk, 11433, static_cast<uint8_t>(127 - 6),
         "7k/8/8/8/4Q3/8/8/3K4 w - - 0 1: entry 11433 holds a win in 6 moves, its moves give a "
         "win in 7 moves"},
        {kqk, 11433, 127,
         "7k/8/8/8/4Q3/8/8/3K4 w - - 0 1: entry 11433 says no position, but the position is "
         "legal",
         // Black's moves that lead there are left without a value.
         "b - - 0 1: a position one move away has no value in the tables"},
        {directory.file("krk.nbw"), empty, 100,
         "krk.nbw entry " + std::to_string(empty) +
             " holds a win in 27 moves, but no legal position has this entry"},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.expected);
        const uint8_t before = readBytes(change.file)[change.index];
        changeByte(change.file, change.index, change.value);
        RunResult failed = runTbgen({"--verify", directory.path(), "kqk", "krk"});
        changeByte(change.file, change.index, before);
        EXPECT_EQ(failed.status, 1) << failed.output;
        EXPECT_NE(failed.output.find("mismatch: " + change.expected), std::string::npos)
            << failed.output;
        EXPECT_NE(failed.output.find("1 failed"), std::string::npos) << failed.output;
        EXPECT_NE(failed.output.find(change.alsoExpected), std::string::npos) << failed.output;
    }
    // A class whose captures lead to a table that is missing is not checked.
    fs::remove(directory.file("kqk.nbb"));
    RunResult missing = runTbgen({"--verify", directory.path(), "kqk"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("kqk: not checked: kqk.nbb: no file in"), std::string::npos)
        << missing.output;
}

// Every class of up to four men that tbgen writes passes the check.
TEST(TableChecks, VerifyPassesOnEveryFourManClass) {
    if (Sanitized) GTEST_SKIP() << "four-man tables are built and checked in the Release pass";
    ScratchDirectory directory;
    ASSERT_EQ(runTbgen({"--all", "4", "--threads", "4", directory.path()}).status, 0);
    RunResult verified = runTbgen({"--verify", "--threads", "4", directory.path()});
    EXPECT_EQ(verified.status, 0) << verified.output;
    EXPECT_NE(verified.output.find("verified 35 classes"), std::string::npos) << verified.output;
    // Published longest mates among them.
    const std::vector<std::pair<std::string, std::string>> figures = {
        {"krkp black to move: 4981504 entries", "longest win 43 moves (85 plies)"},
        {"kqkr black to move: 1649196 entries", "longest loss 35 moves (70 plies)"},
        {"krkn black to move:", "longest loss 40 moves"},
        {"krkb black to move:", "longest loss 29 moves"},
        {"kbnk black to move:", "longest loss 33 moves"}};
    for (const auto& [start, figure] : figures) {
        const size_t line = verified.output.find(start);
        ASSERT_NE(line, std::string::npos) << start;
        const std::string text =
            verified.output.substr(line, verified.output.find('\n', line) - line);
        EXPECT_NE(text.find(figure), std::string::npos) << text;
    }
}

}  // namespace
