// The engine with a full set of five-man tables, over the protocol: from ten
// five-man positions (wins for White and for Black, with pawns and without)
// it plays both sides and mates in exactly the number of moves the tables
// give, every move keeping the tables' distance one ply shorter. Heavy: the
// tables take most of an hour to make, so the test runs only when
// TABLE_TOOLS_HEAVY_TESTS is set, over the tables in the directory named by
// TARNWICK_FIVE_MAN_TABLES or, without it, over tables it makes with
// tbgen --all 5.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

#ifdef SANITIZED_BUILD
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif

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
    if (probe.score > 0) return 2 * (29999 - probe.score) - 1;
    if (probe.score < 0) return 2 * (probe.score + 30000);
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
        // Rook and pawn against rook, the bridge: White wins, either side to move.
        "1K1k4/1P6/8/8/8/8/r7/2R5 w - - 0 1",
        "1K1k4/1P6/8/8/8/8/r7/2R5 b - - 0 1",
        // Queen against rook and pawn.
        "8/8/8/8/3k4/8/2pr4/K6Q w - - 0 1",
        // Bishop and knight against a pawn: White mates.
        "8/8/8/8/8/2k5/p7/K1BN4 w - - 0 1",
        // Two bishops against a knight, colours exchanged: Black wins.
        "8/8/3n4/8/4K3/8/8/2bbk3 b - - 0 1",
        // Queen against rook, Black's: Black wins with White to move.
        "8/8/8/3R4/8/1k6/2q5/K7 w - - 0 1",
        // Rook and bishop against rook.
        "2k5/8/1K6/8/8/8/4B3/R2r4 w - - 0 1",
        // Two pawns against a pawn: Black's pawns win.
        "8/8/8/8/1k6/pp6/8/1K1P4 b - - 0 1",
        // Queen and knight against queen.
        "8/8/8/3k4/8/8/1NQ5/K5q1 w - - 0 1",
        // Rook and knight against a pawn, Black's pieces.
        "8/1p6/8/8/8/8/5nr1/K1k5 b - - 0 1",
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
        engine.send("sd 4");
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
    }
    EXPECT_GT(decisive[White], 0);
    EXPECT_GT(decisive[Black], 0);
    engine.send("quit");
    EXPECT_EQ(engine.waitExit(AnswerMs), 0);
}

}  // namespace
