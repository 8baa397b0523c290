// The engine with a full set of five-man tables, over the protocol: from ten
// five-man positions (wins for White and for Black, with pawns and without)
// it plays both sides and mates in exactly the number of moves the tables
// give, every move keeping the tables' distance one ply shorter. Heavy: the
// tables take most of an hour to make, so the test runs only when
// TABLE_TOOLS_HEAVY_TESTS is set, over the tables in the directory named by
// TARNWICK_FIVE_MAN_TABLES or, without it, over tables it makes with
// tbgen --all 5.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "build_kind.h"
#include "child_process.h"
#include "platform/clock.h"
#include "position/attack_tables.h"
#include "position/make_move.h"
#include "position/move_text.h"
#include "position/setup.h"
#include "scratch_directory.h"
#include "tablebase/probe.h"
#include "tablebase/registry.h"

namespace {

constexpr int AnswerMs = 120000;

std::string captured(const std::function<void()>& statement) {
    ::testing::internal::CaptureStdout();
    statement();
    return ::testing::internal::GetCapturedStdout();
}

// Plies to mate the tables give the position (side to move mating: 2n - 1
// for a win in n moves; being mated: 2n for a loss after n), 0 for a draw,
// -1 when the tables do not know it.
int tablePlies(Position& position) {
    const TablebaseProbe probe = tbProbe(position, 0);
    if (!probe.found) return -1;
    // The search's mate scale: a side mated at ply p scores p / 2 - 29999.
    if (probe.score > 0) return 2 * (30000 - probe.score) - 1;
    if (probe.score < 0) return 2 * (probe.score + 29999);
    return 0;
}

TEST(FiveManTables, EngineMatesInTheTablesNumberOfMoves) {
    if (Sanitized || !std::getenv("TABLE_TOOLS_HEAVY_TESTS"))
        GTEST_SKIP() << "set TABLE_TOOLS_HEAVY_TESTS=1 (and TARNWICK_FIVE_MAN_TABLES=DIR for "
                        "tables made already) to play from five-man positions";
    ScratchDirectory made;
    std::string directory;
    if (const char* given = std::getenv("TARNWICK_FIVE_MAN_TABLES")) {
        directory = given;
    } else {
        directory = made.path();
        ChildProcess tbgen({TBGEN_PATH, "--all", "5", directory});
        tbgen.drain(0);
        ASSERT_EQ(tbgen.waitExit(4 * 3600 * 1000), 0);
    }
    nowMs();
    buildAttackTables();
    EXPECT_NE(captured([&] {
                  tablebasePathCommand(directory.c_str());
              }).find("Including 5-man Endgame Table Bases"),
              std::string::npos);

    const char* const positions[] = {
        // Rook and pawn against rook: White wins.
        "8/3K4/3R4/1r6/8/P5k1/8/8 w - - 0 1",
        // Black's rook and pawn against rook, Black to move wins.
        "8/2R5/2p2K2/8/1r6/1k6/8/8 b - - 0 1",
        // Bishop and knight against a pawn: White mates.
        "5K2/8/8/8/8/Bpk1N3/8/8 w - - 0 1",
        // Black's bishop and knight against a pawn, White to move: lost.
        "8/8/8/1P6/8/1K6/3b4/6kn w - - 0 1",
        // Queen against rook and a pawn one step from promoting: White wins.
        "8/8/7k/6r1/8/8/4p1K1/4Q3 w - - 0 1",
        // Black's queen against rook and pawn, Black to move: wins.
        "8/8/5P2/2K5/6q1/k3R3/8/8 b - - 0 1",
        // Queen and rook against rook, Black to move: lost.
        "K7/7Q/8/8/8/8/2kRr3/8 b - - 0 1",
        // Two bishops against a knight: White mates.
        "8/8/8/2B2K2/8/8/kn6/7B w - - 0 1",
        // Black's queen and knight against queen: Black mates.
        "8/7Q/8/8/1k4n1/8/4K3/2q5 b - - 0 1",
        // Black's rook and bishop against rook, White to move: lost.
        "1r6/8/1K1b4/8/8/1k6/R7/8 w - - 0 1",
    };
    ScratchDirectory workdir;
    ChildProcess engine({TARNWICK_PATH}, workdir.path());
    engine.send("tbpath " + directory);
    ASSERT_TRUE(engine.waitForPrefix("Including 5-man Endgame Table Bases", AnswerMs));
    auto game = std::make_unique<Position>();
    int decisive[2] = {};  // wins of White and of Black
    for (const char* fen : positions) {
        SCOPED_TRACE(fen);
        ASSERT_EQ(setupFromFenLine(*game, fen), 0);
        const int plies = tablePlies(*game);
        ASSERT_GT(plies, 0) << "the tables hold no win for either side here";
        const Colour winner = plies % 2 ? game->sideToMove : opponentOf(game->sideToMove);
        ++decisive[winner];
        engine.send("new");
        engine.send("force");
        engine.send("setboard " + std::string(fen));
        engine.send("sd 6");
        int played = 0;
        for (bool over = false; !over && played <= plies;) {
            engine.send("go");
            std::vector<std::string> seen;
            ASSERT_TRUE(engine.waitForPrefix("move ", AnswerMs, &seen));
            const std::string text = seen.back().substr(5);
            const Move move = parseMove(*game, text.c_str());
            ASSERT_FALSE(isEndOfList(move)) << text;
            ASSERT_EQ(makeMove(*game, move), 0);
            ++played;
            engine.send("ping " + std::to_string(played));
            seen.clear();
            ASSERT_TRUE(engine.waitForPrefix("pong " + std::to_string(played), AnswerMs, &seen));
            for (const std::string& line : seen)
                if (line.rfind(winner == White ? "1-0 {" : "0-1 {", 0) == 0) over = true;
            // The distance shrinks by one ply with every move, the loser's too.
            if (!over) {
                EXPECT_EQ(tablePlies(*game), plies - played) << "after " << text;
            }
        }
        EXPECT_EQ(played, plies);
        std::printf("%s: mated after %d plies, the tables' %d\n", fen, played, plies);
    }
    EXPECT_GT(decisive[White], 0);
    EXPECT_GT(decisive[Black], 0);
    engine.send("quit");
    EXPECT_EQ(engine.waitExit(AnswerMs), 0);
}

}  // namespace
