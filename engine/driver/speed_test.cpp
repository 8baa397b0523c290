// The "speedtest" mode: reads one game from a game file, then times a series
// of searches along it, or making and unmaking its moves and generating
// moves in its positions.
#include "driver/speed_test.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "book/game_file_reader.h"
#include "driver/commands.h"
#include "driver/engine_move.h"
#include "driver/game_end.h"
#include "driver/input.h"
#include "platform/clock.h"
#include "position/make_move.h"
#include "position/move_generation.h"
#include "position/move_text.h"
#include "search/move_picker.h"
#include "search/search.h"

namespace {

constexpr int makeUnmakeRounds = 200000;
constexpr int moveGenRounds = 100000;

// Moves of the stored game, 1-based like the game history.
Move storedMoves[HistoryCapacity];
int storedCount = 0;

void flushOut() {
    std::fflush(stdout);
}

[[noreturn]] void quit(Game& game) {
    flushOut();
    executeCommand(game, "quit");
    std::exit(0);
}

// Ends a speed test that could not run: nothing was measured, and the exit
// status says so.
[[noreturn]] void fail(int status) {
    flushOut();
    std::exit(status);
}

// The depth argument: its leading digits, held to the iteration range (a
// depth beyond it searches every iteration, as no limit would).
int readDepth(const char* text) {
    const long depth = std::strtol(text, nullptr, 10);
    return depth < 0 ? 0 : (depth > IterationLimit ? IterationLimit : static_cast<int>(depth));
}

void readGame(Game& game, std::FILE* file) {
    char token[gameTokenSize];
    while (readGameMove(file, token) == 0) {
        if (std::strcmp(token, "OVER") == 0) return;
        if (game.position.sideToMove == White) std::printf("%d.", game.position.ply / 2 + 1);
        const Move move = parseMove(game.position, token);
        if (playGameMove(game, move) != 0) {
            std::printf("Illegal move in file: %s \n", token);
            return;
        }
        storedMoves[++storedCount] = move;
        if (game.position.sideToMove == White) std::printf("%d.", game.position.ply / 2 + 1);
        std::printf("%s ", token);
        flushOut();
    }
    std::printf("  EOF \n\n");
}

void searchTest(Game& game, int depth) {
    game.state.depthLimit = depth;
    game.state.secondsPerMove = 0;
    game.state.movesPerControl = 64;
    game.state.incrementMs = 0;
    game.state.baseTimeMs = 0;
    std::printf("\n\n starting Search speed test ... \n\n");
    flushOut();
    const int start = nowMs();
    for (int i = 0; i < storedCount; ++i) undoGameMove(game);
    // A stored game that ends in mate ended the game while it was read (force
    // mode, no game in progress), and a search in force mode prints no
    // report: every search of the test would go silent. Taken back to its
    // first position the game is open again.
    game.state.forceMode = 0;
    game.state.playing = 1;
    for (int i = 1; i < storedCount; i += 2) {
        playGameMove(game, storedMoves[i]);
        playGameMove(game, storedMoves[i + 1]);
        searchGameMove(game);
    }
    std::printf("\nTotal Time: %d\n", nowMs() - start);
    std::printf("Total Nodes: %lld\n", static_cast<long long>(game.state.totalNodes));
}

// A rate per second; a measured time of 0 ms (or less, after subtracting
// another measurement) counts as 1 ms so that the rate stays defined.
int ratePerSecond(int count, int elapsedMs) {
    if (elapsedMs < 1) elapsedMs = 1;
    return (count / elapsedMs) * 1000;
}

void generateAll(Position& position) {
    Move list[MoveListSlots + 1];
    generateQuiets(position, list);
    generateCaptures(position, list);
    checkingMoves(position, list);
}

void makeUnmakeAndMoveGenTest(Game& game) {
    Position& position = game.position;
    const int count = storedCount * makeUnmakeRounds;
    std::printf("\n\n Game stored, starting makeUnmake speed test ... \n");
    flushOut();
    const int t0 = nowMs();
    for (int round = 0; round < makeUnmakeRounds; ++round) {
        for (int i = 0; i < storedCount; ++i) unmakeMove(position);
        for (int i = 1; i <= storedCount; ++i) makeMove(position, storedMoves[i]);
    }
    const int t1 = nowMs() - t0;
    std::printf("%d make/unmake at ", count);
    std::printf("%d make/unmake per second. \n", ratePerSecond(count, t1));

    std::printf("\n\n starting MoveGen speed test ... \n");
    flushOut();
    const int t2 = nowMs();
    for (int round = 0; round < moveGenRounds; ++round) {
        for (int i = 0; i < storedCount; ++i) {
            unmakeMove(position);
            generateAll(position);
        }
        for (int i = 1; i <= storedCount; ++i) {
            makeMove(position, storedMoves[i]);
            generateAll(position);
        }
    }
    std::printf("%d MoveGen at ", count);
    std::printf("%d MoveGen per second. \n", ratePerSecond(count, (nowMs() - t2) - t1));
}

}  // namespace

bool speedTestArgumentsFit(int argc) {
    if (argc == 3 || argc == 4) return true;
    std::printf("Usage:\n");
    std::printf("tarnwick speedtest <input file> [<depth>]\n");
    flushOut();
    return false;
}

void runSpeedTest(Game& game, int argc, char* argv[]) {
    // A benchmark is often run with its input closed; that must not end it.
    setQuitAtEndOfInput(false);
    std::FILE* file = std::fopen(argv[2], "r");
    if (file == nullptr) {
        // Nothing to measure without the game.
        std::printf("Cannot open game file: %s\n", argv[2]);
        fail(1);
    }
    readGame(game, file);
    if (argc == 4)
        searchTest(game, readDepth(argv[3]));
    else
        makeUnmakeAndMoveGenTest(game);
    std::fclose(file);
    quit(game);
}
