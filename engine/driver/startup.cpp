// Program start-up and the main loop.
#include "driver/startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/commands.h"
#include "driver/engine_state.h"
#include "driver/game_end.h"
#include "driver/input.h"
#include "driver/move_text.h"
#include "driver/settings_file.h"
#include "platform/clock.h"
#include "platform/console_input.h"
#include "platform/termination.h"
#include "position/attack_tables.h"
#include "position/make_move.h"
#include "position/move_generation.h"
#include "position/setup.h"
#include "search/search.h"
#include "search/transposition_table.h"

namespace {

// The build date and time in the form "Fri May 22 11:23:49 2009".
void formatBuildStamp(char* buffer, std::size_t size) {
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static const char* const weekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    const char* date = __DATE__;  // "Mmm dd yyyy"
    int month = 0;
    while (month < 11 && std::strncmp(date, months[month], 3) != 0) ++month;
    const int day = std::atoi(date + 4);
    const int year = std::atoi(date + 7);
    // Day of the week by Sakamoto's method.
    static const int monthOffset[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    const int y = month < 2 ? year - 1 : year;
    const int weekday = (y + y / 4 - y / 100 + y / 400 + monthOffset[month] + day) % 7;
    std::snprintf(buffer, size, "%s %s %2d %s %d", weekdays[weekday], months[month], day, __TIME__,
                  year);
}

void printBanner() {
    char stamp[40];
    formatBuildStamp(stamp, sizeof stamp);
    std::printf("\n\n");
    std::printf("      _____                          _      _        \n");
    std::printf("     |_   _|_ _ _ __ _ __ __      __(_) ___| | __    \n");
    std::printf("       | |/ _` | '__| '_ \\ \\ /\\ / /| |/ __| |/ /    \n");
    std::printf("       | | (_| | |  | | | |\\ V  V / | | (__|   <     \n");
    std::printf("       |_|\\__,_|_|  |_| |_| \\_/\\_/  |_|\\___|_|\\_\\    \n");
    std::printf("                                                     \n");
    std::printf("          a chess engine for xboard interfaces       \n");
    std::printf("                                                     \n");
    std::printf("\n");
    std::printf(" Tarnwick %s (%s) \n", engineVersion, stamp);
    std::printf(" Bitboards with rotated occupancy, alpha-beta search,\n");
    std::printf(" transposition table and a hand-tuned evaluation.\n");
    std::printf("\n\n");
    std::fflush(stdout);
}

void setPieceValues() {
    pieceValue[Empty] = 0;
    pieceValue[Pawn] = 100;
    pieceValue[Rook] = 500;
    pieceValue[Knight] = 300;
    pieceValue[Bishop] = 320;
    pieceValue[Queen] = 900;
    pieceValue[King] = 0;
    pieceValue[7] = 0;
}

// Run at the end of every new game and position setup.
void onGameStart() {
    engineState.decisivePly = 0;
    engineState.lastMoveTime = nowMs();
}

// Plays the move think returned, with its draw and mate tests; nothing when
// there is no move, the engine no longer plays (game over, force mode,
// analysis) or the move is not legal in the game.
void playEngineMove(Move move) {
    if (isEndOfList(move) || !engineState.playing || engineState.forceMode ||
        engineState.analyzeMode || !isLegalMove(gamePosition, move))
        return;
    makeMove(gamePosition, move);
    recomputePstScore(gamePosition);
    char text[8];
    formatMove(move, text);
    std::printf("move %s\n", text);
    std::fflush(stdout);
    if (drawByRule(gamePosition)) {
        if (engineState.icsMode && !engineState.analyzeMode) {
            std::printf("offer draw \n");
            std::printf("move %s\n", text);
            std::fflush(stdout);
        } else {
            printResult(DrawByRule);
            engineState.playing = 0;
        }
    }
    mateTest();
    engineState.lastMoveTime = nowMs();
    gamePosition.ttAge = (gamePosition.ttAge + 1) % 8;
}

}  // namespace

void startup() {
    nowMs();  // fixes the clock's origin
    printBanner();
    ignoreInterruptSignal();
    std::srand(static_cast<unsigned>(wallClockSeconds() + 2));

    engineState.secondsPerMove = 0;
    engineState.depthLimit = 0;
    engineState.movesPerControl = 64;
    engineState.incrementMs = 0;
    engineState.baseTimeMs = 960000;
    engineState.clockMs[White] = engineState.clockMs[Black] = 960000;
    setPieceValues();
    engineState.totalNodes = 0;

    buildAttackTables();
    engineState.forceMode = 0;
    engineState.playing = 0;
    engineState.ponderEnabled = 0;
    setGameStartHook(onGameStart);
    newGame(gamePosition);

    if (ttAllocate(16777216u) != 0) {
        std::fprintf(stderr, "Not enough memory!\n");
        std::exit(1);
    }
    char settingsName[32];
    std::snprintf(settingsName, sizeof settingsName, "tw-%s.ini", engineVersion);
    loadSettingsFile(settingsName);
    engineState.playing = 1;
}

void runMainLoop() {
    // A request to end the engine (an interface's SIGTERM after "quit") is
    // answered like "quit", so that learning is saved.
    quitOnTermination();
    for (;;) {
        if (engineState.playing && !engineState.forceMode) {
            if (gamePosition.sideToMove == gamePosition.computerSide) {
                if (historyFull(gamePosition)) {
                    // The game has used up the move history the search needs:
                    // nothing more can be played, so the engine stops playing.
                    std::printf("Game too long: no further moves can be recorded.\n");
                    std::fflush(stdout);
                    engineState.playing = 0;
                } else {
                    // A command during the search may have changed the game
                    // ("new", "setboard", a take-back, a move): the move found
                    // belongs to the searched position only, so it is played
                    // only when the game is still there and the engine's turn.
                    const HashKey searchedKey = gamePosition.hashKey;
                    const int searchedPly = gamePosition.ply;
                    const Move move = think();
                    if (gamePosition.hashKey == searchedKey && gamePosition.ply == searchedPly &&
                        gamePosition.sideToMove == gamePosition.computerSide)
                        playEngineMove(move);
                }
            } else if (gamePosition.ply != 1 && engineState.ponderEnabled &&
                       !engineState.analyzeMode) {
                ponder();
            }
        }
        sleepTenMs();
        pollInput();
    }
}
