// The xboard command interpreter.
#include "driver/commands.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/engine_state.h"
#include "driver/game_end.h"
#include "driver/input.h"
#include "driver/move_text.h"
#include "platform/clock.h"
#include "position/make_move.h"
#include "position/move_generation.h"
#include "position/setup.h"
#include "search/search.h"
#include "search/transposition_table.h"
#include "tablebase/registry.h"

namespace {

constexpr int maxWords = 6;
constexpr int wordSize = maxCommandLength + 1;

// A command line split at white space into at most six words; missing words
// are empty.
struct CommandWords {
    char word[maxWords][wordSize];
};

void splitWords(const char* line, CommandWords& words) {
    for (auto& word : words.word) word[0] = '\0';
    const char* at = line;
    for (int n = 0; n < maxWords; ++n) {
        while (*at != '\0' && std::isspace(static_cast<unsigned char>(*at))) ++at;
        if (*at == '\0') return;
        int length = 0;
        while (*at != '\0' && !std::isspace(static_cast<unsigned char>(*at))) {
            // A line handed to the interpreter is at most 511 characters, but
            // a longer one must never overrun a word.
            if (length < wordSize - 1) words.word[n][length++] = *at;
            ++at;
        }
        words.word[n][length] = '\0';
    }
}

// Interface numbers and the products formed from them stay inside the
// 32-bit range instead of wrapping.
std::int32_t clampToInt32(std::int64_t value) {
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

// atoi semantics (leading blanks, an optional sign, leading digits; 0 when
// there are none), but a value beyond the 32-bit range is clamped to it
// instead of being undefined.
std::int32_t readNumber(const char* text) {
    while (std::isspace(static_cast<unsigned char>(*text))) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    std::int64_t value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
        value = value * 10 + (*text - '0');
        if (value > INT32_MAX + std::int64_t{1}) value = INT32_MAX + std::int64_t{1};
    }
    return clampToInt32(negative ? -value : value);
}

// Products of interface numbers (minutes to milliseconds and the like).
std::int32_t clampedProduct(std::int32_t value, std::int32_t factor) {
    return clampToInt32(std::int64_t{value} * factor);
}

void print(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

void followSideToMoveInAnalysis() {
    if (engineState.analyzeMode) setComputerSide(gamePosition, gamePosition.sideToMove);
}

void announceFeatures() {
    std::printf("feature setboard=1\n");
    std::printf("feature analyze=1\n");
    std::printf("feature ping=1\n");
    std::printf("feature ics=1\n");
    std::printf("feature variants=\"normal\"\n");
    std::printf("feature myname=\"Tarnwick %s\"\n", engineVersion);
    std::printf("feature done=1\n");
    std::fflush(stdout);
}

void setBoard(const CommandWords& words) {
    engineState.stopSearch = 1;
    auto field = [&](int n) { return words.word[n][0] != '\0' ? words.word[n] : nullptr; };
    // A position string that describes no board is refused and the game
    // stays as it was; the interface is told in its own error form.
    if (setupFromFen(gamePosition, field(1), field(2), field(3), field(4)) != 0) {
        print("tellusererror Illegal position\n");
        return;
    }
    ttClear();
    engineState.playing = 1;
    followSideToMoveInAnalysis();
}

void startNewGame() {
    if (engineState.icsMode && !engineState.analyzeMode)
        std::printf("tellicsnoalias kibitz Hello from Tarnwick %s\n", engineVersion);
    std::fflush(stdout);
    engineState.stopSearch = 1;
    newGame(gamePosition);
    ttClear();
    engineState.forceMode = 0;
    engineState.playing = 1;
    followSideToMoveInAnalysis();
}

void receiveResult() {
    // Learning from results needs the book, which this build does not have:
    // the book mode is never "learn", so no result learns anything.
    engineState.stopSearch = 1;
    engineState.playing = 0;
    if (engineState.icsMode)
        print("tellics gameend1\ntellics gameend2\ntellics gameend3\ntellics gameend4\n");
}

void resizeHashTable(const char* megabytes) {
    // The byte count is an unsigned 32-bit number: 4096 MiB wraps to 0 and
    // is then refused like any size below the minimum.
    const std::uint32_t bytes = static_cast<std::uint32_t>(readNumber(megabytes)) * 1048576u;
    if (ttAllocate(bytes) != 0) ttAllocate(16777216u);
}

// The base time of "level": whole minutes, or minutes and seconds written
// "m:ss". Interfaces send the seconds form for controls under a minute
// ("level 0 0:20 0"); reading only the minutes would make the base time 0
// and leave the engine no time to search at all.
std::int32_t readBaseTimeMs(const char* text) {
    const std::int32_t minutes = readNumber(text);
    std::int64_t ms = clampedProduct(minutes, 60000);
    const char* colon = std::strchr(text, ':');
    if (colon != nullptr) {
        const std::int64_t seconds = readNumber(colon + 1);
        ms += minutes < 0 ? -seconds * 1000 : seconds * 1000;
    }
    return clampToInt32(ms);
}

void setLevel(const CommandWords& words) {
    const std::int32_t moves = readNumber(words.word[1]);
    engineState.movesPerControl = moves == 0 ? 64 : moves;
    engineState.baseTimeMs = readBaseTimeMs(words.word[2]);
    engineState.incrementMs = clampedProduct(readNumber(words.word[3]), 1000);
    engineState.secondsPerMove = 0;
    engineState.depthLimit = 0;
}

void clearClockControl() {
    engineState.movesPerControl = 64;
    engineState.incrementMs = 0;
    engineState.baseTimeMs = 0;
}

void quitOrLeaveAnalysis() {
    if (engineState.analyzeMode) {
        engineState.analyzeMode = 0;
        engineState.forceMode = 1;
        engineState.stopSearch = 1;
        return;
    }
    std::fflush(stdout);
    stopInputThread();
    std::exit(0);
}

void takeBack(int times) {
    for (int i = 0; i < times; ++i) {
        if (undoGameMove() != 0) print("Cannot undo move\n");
    }
    engineState.stopSearch = 1;
    followSideToMoveInAnalysis();
}

void inputMove(const char* line, const char* moveText) {
    if (!engineState.playing) {
        std::printf("Illegal move: %s. No game in progress.\n", line);
        std::fflush(stdout);
        return;
    }
    const Move move = parseMove(gamePosition, moveText);
    // The game may not grow into the history the search needs below it;
    // such a move is refused like an illegal one.
    if (!isLegalMove(gamePosition, move) || historyFull(gamePosition)) {
        std::printf("Illegal move: %s\n", line);
        std::fflush(stdout);
        return;
    }
    if (gamePosition.sideToMove == gamePosition.computerSide && !engineState.forceMode &&
        !engineState.analyzeMode)
        print("Illegal Move. It is not your turn.\n");
    // Made like every game move: mate test, move time and table age.
    playGameMove(gamePosition, move);
    engineState.stopSearch = 1;
    followSideToMoveInAnalysis();
}

bool isIgnoredWord(const char* word) {
    static const char* const ignored[] = {"beep", "random", "draw",   "name",     "set",     "iset",
                                          "post", "nopost", "xboard", "accepted", "computer"};
    for (const char* candidate : ignored) {
        if (std::strcmp(word, candidate) == 0) return true;
    }
    return false;
}

}  // namespace

int undoGameMove() {
    if (gamePosition.ply == 1) return -1;
    unmakeMove(gamePosition);
    recomputePstScore(gamePosition);
    engineState.lastMoveTime = nowMs();
    gamePosition.ttAge = (gamePosition.ttAge + 7) % 8;
    return 0;
}

void executeCommand(const char* line) {
    CommandWords words;
    splitWords(line, words);
    const char* command = words.word[0];
    const char* argument = words.word[1];
    if (command[0] == '\0') return;
    auto is = [command](const char* name) { return std::strcmp(command, name) == 0; };

    if (isIgnoredWord(command)) {
    } else if (is("protover")) {
        announceFeatures();
    } else if (is("setboard")) {
        setBoard(words);
    } else if (is("new") || is("reset")) {
        startNewGame();
    } else if (is("ics")) {
        if (argument[0] != '-') engineState.icsMode = 1;
    } else if (is("ping")) {
        engineState.pendingPing = readNumber(argument);
    } else if (is("book") || is("learn")) {
        print("Book and learning are not available in this build.\n");
    } else if (is("tbpath")) {
        tablebasePathCommand(argument);
    } else if (is("analyze")) {
        engineState.analyzeMode = 1;
        engineState.forceMode = 0;
        setComputerSide(gamePosition, gamePosition.sideToMove);
        engineState.lastMoveTime = nowMs();
    } else if (is("hard")) {
        engineState.ponderEnabled = 1;
    } else if (is("easy")) {
        engineState.ponderEnabled = 0;
    } else if (std::strncmp(command, "result", 6) == 0) {
        receiveResult();
    } else if (is("?")) {
        engineState.stopSearch = 1;
    } else if (is(".")) {
        statusLine();
        std::fflush(stdout);
    } else if (is("resign")) {
        printResult(gamePosition.computerSide == White ? BlackResigns : WhiteResigns);
        engineState.playing = 0;
    } else if (is("hash")) {
        resizeHashTable(argument);
    } else if (is("rating")) {
        engineState.ratingDiff =
            clampToInt32(std::int64_t{readNumber(argument)} - readNumber(words.word[2]));
    } else if (is("st")) {
        engineState.secondsPerMove = readNumber(argument);
        engineState.depthLimit = 0;
        clearClockControl();
    } else if (is("sd")) {
        engineState.depthLimit = readNumber(argument);
        engineState.secondsPerMove = 0;
        clearClockControl();
    } else if (is("level")) {
        setLevel(words);
    } else if (is("time")) {
        engineState.clockMs[gamePosition.computerSide] = clampedProduct(readNumber(argument), 10);
    } else if (is("otim")) {
        engineState.clockMs[1 - gamePosition.computerSide] =
            clampedProduct(readNumber(argument), 10);
    } else if (is("white")) {
        setSideToMove(gamePosition, White);
        setComputerSide(gamePosition, Black);
    } else if (is("black")) {
        setSideToMove(gamePosition, Black);
        setComputerSide(gamePosition, White);
    } else if (is("go")) {
        if (!engineState.playing) return;
        engineState.forceMode = 0;
        engineState.analyzeMode = 0;
        setComputerSide(gamePosition, gamePosition.sideToMove);
        engineState.lastMoveTime = nowMs();
    } else if (is("quit") || is("exit")) {
        quitOrLeaveAnalysis();
    } else if (is("undo")) {
        takeBack(1);
    } else if (is("remove")) {
        takeBack(2);
    } else if (is("force")) {
        engineState.forceMode = 1;
        engineState.analyzeMode = 0;
    } else {
        inputMove(line, command);
    }
}
