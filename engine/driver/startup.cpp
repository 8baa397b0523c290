// Program start-up and the main loop.
#include "driver/startup.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "book/book_choice.h"
#include "book/learn_file.h"
#include "driver/commands.h"
#include "driver/engine_files.h"
#include "driver/engine_move.h"
#include "driver/game_end.h"
#include "driver/game_history.h"
#include "driver/input.h"
#include "driver/settings_file.h"
#include "platform/clock.h"
#include "platform/console_input.h"
#include "platform/process.h"
#include "platform/termination.h"
#include "position/attack_tables.h"
#include "position/make_move.h"
#include "position/move_generation.h"
#include "position/move_text.h"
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

// One search for the engine's move, and the move played. A line that
// stopped the search runs first; when it changed the game, the move found
// belongs to a position the game has left and is dropped.
void thinkAndMove(Game& game) {
    const SearchResult result = searchGameMove(game);
    if (runHeldLine(game)) playEngineMove(game, result.move);
}

// A ponder series on the opponent's time, unless this position has already
// been pondered out.
void ponderOnce(Game& game) {
    const Position& position = game.position;
    if (position.hashKey == game.ponderedKey && position.ply == game.ponderedPly) return;
    game.search.input = searchInputHook(game);
    if (ponder(game.search, position, searchLimits(game))) {
        game.ponderedKey = position.hashKey;
        game.ponderedPly = position.ply;
    }
}

// A seed of this run's own: the wall clock in its finest steps mixed with
// the process number (through the finaliser of SplitMix64), so that runs
// started in the same second, or the same microsecond, still differ.
std::uint32_t seedOfThisRun() {
    std::uint64_t mixed = static_cast<std::uint64_t>(wallClockNanoseconds()) ^
                          static_cast<std::uint64_t>(processId()) * 0x9E3779B97F4A7C15ull;
    mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9ull;
    mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::uint32_t>(mixed ^ (mixed >> 31));
}

}  // namespace

void startup(Game& game, StartupFor purpose) {
    nowMs();  // fixes the clock's origin
    printBanner();
    if (purpose == StartupFor::Session) {
        // For a user who started the engine by hand; an interface ignores
        // the line, as it ignores the banner before "protover".
        std::printf(
            "An xboard engine: start it from a chess interface, or type commands "
            "(new, e2e4, go, ...); \"quit\" ends it.\n");
        std::fflush(stdout);
    }
    ignoreInterruptSignal();
    std::srand(static_cast<unsigned>(wallClockSeconds() + 2));
    // The book's draw is seeded once; new games go on along its sequence.
    seedBookChoice(seedOfThisRun());

    game.state.secondsPerMove = 0;
    game.state.depthLimit = 0;
    game.state.movesPerControl = 64;
    game.state.incrementMs = 0;
    game.state.baseTimeMs = 960000;
    game.state.clockMs[White] = game.state.clockMs[Black] = 960000;
    setPieceValues();
    game.state.totalNodes = 0;

    buildAttackTables();
    game.state.forceMode = 0;
    game.state.playing = 0;
    game.state.ponderEnabled = 0;
    newGame(game.position);
    markGameStart(game);

    chooseEngineFiles();
    announceEngineFiles();
    removeStaleLearnTemporaries(engineFiles().learnFile.c_str());
    if (ttAllocate(MinimumTableBytes) != 0) {
        std::fprintf(stderr, "Not enough memory!\n");
        std::exit(1);
    }
    for (const auto& name : engineFiles().settings) loadSettingsFile(game, name.c_str());
    game.state.playing = 1;
}

void runMainLoop(Game& game) {
    // A request to end the engine (an interface's SIGTERM after "quit") is
    // answered like "quit", so that learning is saved.
    quitOnTermination();
    EngineState& state = game.state;
    const Position& position = game.position;
    for (;;) {
        bool pondered = false;
        if (state.playing && !state.forceMode) {
            if (position.sideToMove == position.computerSide) {
                if (!makeRoomForMove(game)) {
                    // The game has used up the move history the search needs:
                    // nothing more can be played, so the engine stops playing.
                    std::printf("Game too long: no further moves can be recorded.\n");
                    std::fflush(stdout);
                    state.playing = 0;
                } else {
                    thinkAndMove(game);
                }
            } else if (position.ply != 1 && state.ponderEnabled && !state.analyzeMode) {
                ponderOnce(game);
                pondered = true;
            }
        }
        // A "?" is for the search that begins on this turn, or for none.
        state.moveNowPending = 0;
        // A line that stopped the search runs at once, and so does the
        // engine's search when the opponent's move ended a ponder search (its
        // clock runs); otherwise the loop pauses for at most 10 ms, or until
        // a line arrives.
        const bool engineToMove =
            state.playing && !state.forceMode && position.sideToMove == position.computerSide;
        if (!lineHeld() && !(pondered && engineToMove)) waitForInputLine(10);
        pollInput(game);
    }
}
