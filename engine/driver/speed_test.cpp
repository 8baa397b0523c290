// The "speedtest" mode: reads one game from a game file, then times a series
// of searches along it, or making and unmaking its moves and generating
// moves in its positions.
#include "driver/speed_test.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "book/game_file_reader.h"
#include "driver/commands.h"
#include "driver/engine_state.h"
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

[[noreturn]] void quit() {
    flushOut();
    executeCommand("quit");
    std::exit(0);
}

void readGame(std::FILE* file) {
    char token[gameTokenSize];
    while (readGameMove(file, token) == 0) {
        if (std::strcmp(token, "OVER") == 0) return;
        if (gamePosition.sideToMove == White) std::printf("%d.", gamePosition.ply / 2 + 1);
        const Move move = parseMove(gamePosition, token);
        if (playGameMove(gamePosition, move) != 0) {
            std::printf("Illegal move in file: %s \n", token);
            return;
        }
        storedMoves[++storedCount] = move;
        if (gamePosition.sideToMove == White) std::printf("%d.", gamePosition.ply / 2 + 1);
        std::printf("%s ", token);
        flushOut();
    }
    std::printf("  EOF \n\n");
}

void searchTest(int depth) {
    engineState.depthLimit = depth;
    engineState.secondsPerMove = 0;
    engineState.movesPerControl = 64;
    engineState.incrementMs = 0;
    engineState.baseTimeMs = 0;
    std::printf("\n\n starting Search speed test ... \n\n");
    flushOut();
    const int start = nowMs();
    for (int i = 0; i < storedCount; ++i) undoGameMove();
    // A stored game that ends in mate ended the game while it was read (force
    // mode, no game in progress), and a search in force mode prints no
    // report: every search of the test would go silent. Taken back to its
    // first position the game is open again.
    engineState.forceMode = 0;
    engineState.playing = 1;
    for (int i = 1; i < storedCount; i += 2) {
        playGameMove(gamePosition, storedMoves[i]);
        playGameMove(gamePosition, storedMoves[i + 1]);
        think();
    }
    std::printf("\nTotal Time: %d\n", nowMs() - start);
    std::printf("Total Nodes: %d\n", engineState.totalNodes);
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

void makeUnmakeAndMoveGenTest() {
    Position& position = gamePosition;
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

void runSpeedTest(int argc, char* argv[]) {
    // A benchmark is often run with its input closed; that must not end it.
    setQuitAtEndOfInput(false);
    if (argc < 3 || argc > 4) {
        std::printf("Usage:\n");
        std::printf("tarnwick speedtest <input file> <depth>");
        quit();
    }
    std::FILE* file = std::fopen(argv[2], "r");
    if (file == nullptr) {
        // Nothing to measure without the game.
        std::printf("Cannot open game file: %s\n", argv[2]);
        quit();
    }
    readGame(file);
    if (argc == 4)
        searchTest(std::atoi(argv[3]));
    else
        makeUnmakeAndMoveGenTest();
    std::fclose(file);
    quit();
}
