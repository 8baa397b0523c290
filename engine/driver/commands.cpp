// The xboard command interpreter.
#include "driver/commands.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "driver/book_commands.h"
#include "driver/game_end.h"
#include "driver/game_history.h"
#include "driver/input.h"
#include "driver/interface_queries.h"
#include "driver/interface_settings.h"
#include "platform/clock.h"
#include "platform/memory.h"
#include "position/make_move.h"
#include "position/move_generation.h"
#include "position/move_text.h"
#include "position/setup.h"
#include "search/search.h"
#include "search/search_threads.h"
#include "search/transposition_table.h"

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

// "rating": the engine's rating minus the opponent's. Draws score a fifth of
// it, which must stay an ordinary score far from the mate scores: the
// difference is held to +-10000 (real ratings differ by a few hundred).
std::int32_t ratingDifference(const char* engine, const char* opponent) {
    constexpr std::int64_t limit = 10000;
    const std::int64_t difference = std::int64_t{readNumber(engine)} - readNumber(opponent);
    return static_cast<std::int32_t>(std::clamp(difference, -limit, limit));
}

void print(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

void followSideToMoveInAnalysis(Game& game) {
    if (game.state.analyzeMode) setComputerSide(game.position, game.position.sideToMove);
}

void announceFeatures(const Game& game) {
    std::printf("feature setboard=1\n");
    std::printf("feature analyze=1\n");
    std::printf("feature ping=1\n");
    std::printf("feature nps=1\n");
    std::printf("feature ics=1\n");
    std::printf("feature variants=\"normal\"\n");
    std::printf("feature myname=\"Tarnwick %s\"\n", engineVersion);
    announceSettingFeatures(game);
    std::printf("feature smp=1\n");
    std::printf("feature memory=1\n");
    std::printf("feature done=1\n");
    std::fflush(stdout);
}

void setBoard(Game& game, const CommandWords& words) {
    requestStop(game.search);
    auto field = [&](int n) { return words.word[n][0] != '\0' ? words.word[n] : nullptr; };
    // A position string that describes no board is refused and the game
    // stays as it was; the interface is told in its own error form.
    if (setupFromFen(game.position, field(1), field(2), field(3), field(4)) != 0) {
        print("tellusererror Illegal position\n");
        return;
    }
    markGameStart(game);
    ttClear();
    game.state.playing = 1;
    followSideToMoveInAnalysis(game);
}

void startNewGame(Game& game) {
    if (game.state.icsMode && !game.state.analyzeMode)
        std::printf("tellicsnoalias kibitz Hello from Tarnwick %s\n", engineVersion);
    std::fflush(stdout);
    requestStop(game.search);
    newGame(game.position);
    markGameStart(game);
    ttClear();
    game.state.forceMode = 0;
    game.state.playing = 1;
    followSideToMoveInAnalysis(game);
}

void receiveResult(Game& game, const char* result) {
    learnFromResult(game, result);
    requestStop(game.search);
    game.state.playing = 0;
    if (game.state.icsMode)
        print("tellics gameend1\ntellics gameend2\ntellics gameend3\ntellics gameend4\n");
}

// A size below the minimum (a negative one included) gets the minimum
// table, with the table's message; one beyond the largest is refused and the
// table stays as it is.
void resizeHashTable(const char* megabytes) {
    const std::int32_t wanted = readNumber(megabytes);
    const std::int32_t largest = largestTableMegabytes();
    if (wanted > largest) {
        std::printf("The transposition table size must be at most %d MB\n", largest);
        std::fflush(stdout);
        return;
    }
    const std::uint32_t bytes = wanted > 0 ? static_cast<std::uint32_t>(wanted) * 1048576u : 0;
    if (ttAllocate(bytes) != 0) ttAllocate(MinimumTableBytes);
}

// "memory": the megabytes the engine may use in all. The opening book's
// table (12 MiB) and the tablebase cache (4 MiB) have fixed sizes whether
// loaded or not; the transposition table and its tags get the rest, at
// least the smallest table.
void sizeTablesForMemory(const char* megabytes) {
    constexpr std::int64_t fixedMegabytes = 16;
    const std::int64_t wanted =
        std::min<std::int64_t>(readNumber(megabytes), largestTableMegabytes());
    // A table of n bytes has n / 16 bytes of tags beside it.
    const std::int64_t bytes = (wanted - fixedMegabytes) * 1048576 / 17 * 16;
    ttAllocate(static_cast<std::uint32_t>(std::max<std::int64_t>(bytes, MinimumTableBytes)));
}

// "cores": the threads of the search, held to 1 and the processors there are.
void setCores(const char* count) {
    const std::int32_t wanted = readNumber(count);
    const std::int32_t processors = processorCount();
    const std::int32_t threads = std::clamp(wanted, 1, processors);
    if (threads != wanted) {
        std::printf("cores %d is out of range: using %d of %d processors\n", wanted, threads,
                    processors);
        std::fflush(stdout);
    }
    setSearchThreads(threads);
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

// The increment of "level": whole seconds with an optional decimal fraction.
// XBoard sends fractional increments as they were given ("level 0 0:10
// 0.1"); reading only the whole seconds would drop them.
std::int32_t readIncrementMs(const char* text) {
    const std::int32_t seconds = readNumber(text);
    std::int64_t ms = clampedProduct(seconds, 1000);
    const char* at = text;
    while (std::isspace(static_cast<unsigned char>(*at))) ++at;
    const bool negative = *at == '-';
    if (*at == '+' || *at == '-') ++at;
    while (std::isdigit(static_cast<unsigned char>(*at))) ++at;
    if (*at == '.') {
        // Milliseconds: the first three digits of the fraction.
        int scale = 100;
        for (++at; std::isdigit(static_cast<unsigned char>(*at)) && scale > 0; ++at, scale /= 10)
            ms += (negative ? -1 : 1) * (*at - '0') * scale;
    }
    return clampToInt32(ms);
}

void setLevel(EngineState& state, const CommandWords& words) {
    const std::int32_t moves = readNumber(words.word[1]);
    state.movesPerControl = moves == 0 ? 64 : moves;
    state.baseTimeMs = readBaseTimeMs(words.word[2]);
    state.incrementMs = readIncrementMs(words.word[3]);
    state.secondsPerMove = 0;
    state.depthLimit = 0;
}

void clearClockControl(EngineState& state) {
    state.movesPerControl = 64;
    state.incrementMs = 0;
    state.baseTimeMs = 0;
}

void quitOrLeaveAnalysis(Game& game) {
    if (game.state.analyzeMode) {
        game.state.analyzeMode = 0;
        game.state.forceMode = 1;
        requestStop(game.search);
        return;
    }
    quitProgram(game, 0);
}

// "white" and "black": the named side is to move, the engine plays the
// other. A change of side is a step of the game's history, so that taking
// moves back, and changing the side back, restore the exact earlier
// position; a change back right after a change simply takes it back.
void setSideToMove(Game& game, Colour colour, const char* line) {
    Position& position = game.position;
    if (position.sideToMove != colour) {
        // The side to move in check would leave its king to be taken.
        if (sideToMoveInCheck(position)) {
            std::printf("Error (side to move in check): %s\n", line);
            std::fflush(stdout);
            return;
        }
        if (lastStepWasPass(position)) {
            unmakeNullMove(position);
        } else if (!makeRoomForMove(game) || passTurn(position) != 0) {
            print("Error (game too long): cannot change the side to move\n");
            return;
        }
    }
    setComputerSide(position, opponentOf(colour));
}

void takeBack(Game& game, int times) {
    for (int i = 0; i < times; ++i) {
        if (undoGameMove(game) != 0) print("Cannot undo move\n");
    }
    requestStop(game.search);
    followSideToMoveInAnalysis(game);
}

void inputMove(Game& game, const char* line, const char* moveText) {
    if (!game.state.playing) {
        std::printf("Illegal move: %s. No game in progress.\n", line);
        std::fflush(stdout);
        return;
    }
    const Move move = parseMove(game.position, moveText);
    // The game may not grow into the history the search needs below it;
    // such a move is refused like an illegal one.
    if (!isLegalMove(game.position, move) || !makeRoomForMove(game)) {
        std::printf("Illegal move: %s\n", line);
        std::fflush(stdout);
        return;
    }
    if (game.position.sideToMove == game.position.computerSide && !game.state.forceMode &&
        !game.state.analyzeMode)
        print("Illegal Move. It is not your turn.\n");
    // Made like every game move: mate test, move time and table age.
    playGameMove(game, move);
    requestStop(game.search);
    followSideToMoveInAnalysis(game);
}

bool isOneOf(const char* word, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (std::strcmp(word, name) == 0) return true;
    }
    return false;
}

bool isIgnoredWord(const char* word) {
    return isOneOf(word, {"beep", "random", "draw", "name", "set", "iset", "post", "nopost",
                          "xboard", "accepted", "computer"});
}

}  // namespace

std::int32_t largestTableMegabytes() {
    constexpr std::int64_t countLimit = 4095;
    const std::int64_t machine = physicalMemoryBytes() / 1048576;
    return static_cast<std::int32_t>(machine > 0 ? std::min(countLimit, machine) : countLimit);
}

SearchLineEffect effectDuringSearch(const char* line, SearchMode running) {
    CommandWords words;
    splitWords(line, words);
    const char* command = words.word[0];
    if (command[0] == '\0') return SearchLineEffect::RunsInside;
    if (isOneOf(command, {"new", "reset", "setboard", "undo", "remove", "white", "black"})) {
        return SearchLineEffect::ChangesGame;
    }
    if (isOneOf(command, {"go", "analyze", "hash", "memory", "book", "nobook", "learn", "tbpath",
                          "egtpath", "option"}) ||
        std::strncmp(command, "result", 6) == 0) {
        return SearchLineEffect::StopsSearch;
    }
    if (isIgnoredWord(command) ||
        isOneOf(command, {"protover", "ics",    "ping", "hard",  "easy", "?",     ".",
                          "resign",   "rating", "st",   "sd",    "nps",  "level", "time",
                          "otim",     "quit",   "exit", "force", "bk",   "hint",  "cores"})) {
        return SearchLineEffect::RunsInside;
    }
    // Anything else is move input.
    return running == SearchMode::Ponder ? SearchLineEffect::RunsInside
                                         : SearchLineEffect::ChangesGame;
}

void quitProgram(Game& game, int status) {
    stopHelpers();
    if (saveLearningAtQuit(game) != 0 && status == 0) status = 1;
    std::fflush(stdout);
    stopInputThread();
    std::exit(status);
}

int undoGameMove(Game& game) {
    bringBackEarlierMoves(game);
    Position& position = game.position;
    // Changes of the side to move on top of the last move go with it.
    int32_t ply = position.ply;
    while (ply > 1 && position.movesPlayed[ply - 1] == NullMove) --ply;
    if (ply == 1) return -1;
    while (lastStepWasPass(position)) unmakeNullMove(position);
    unmakeMove(position);
    recomputePstScore(position);
    game.state.lastMoveTime = nowMs();
    position.ttAge = (position.ttAge + 7) % 8;
    return 0;
}

void executeCommand(Game& game, const char* line) {
    CommandWords words;
    splitWords(line, words);
    const char* command = words.word[0];
    const char* argument = words.word[1];
    if (command[0] == '\0') return;
    auto is = [command](const char* name) { return std::strcmp(command, name) == 0; };

    if (isIgnoredWord(command)) {
    } else if (is("protover")) {
        announceFeatures(game);
    } else if (is("setboard")) {
        setBoard(game, words);
    } else if (is("new") || is("reset")) {
        startNewGame(game);
    } else if (is("ics")) {
        if (argument[0] != '-') game.state.icsMode = 1;
    } else if (is("ping")) {
        game.state.pendingPing = readNumber(argument);
    } else if (is("nobook") || (is("book") && std::strcmp(argument, "off") == 0)) {
        switchBookOff(game);
        print("Book is off.\n");
    } else if (is("book")) {
        switchBookOn(game, 1);
        if (game.state.bookMode != 0) print("Book is on (But no learning takes place).\n");
    } else if (is("learn")) {
        switchBookOn(game, 2);
        if (game.state.bookMode != 0) print("Learning is on.\n");
    } else if (is("tbpath")) {
        setTablePath(argument);
    } else if (is("egtpath")) {
        egtpathCommand(line);
    } else if (is("option")) {
        optionCommand(game, line);
    } else if (is("bk")) {
        answerBookQuery(game);
    } else if (is("hint")) {
        answerHint(game);
    } else if (is("analyze")) {
        game.state.analyzeMode = 1;
        game.state.forceMode = 0;
        setComputerSide(game.position, game.position.sideToMove);
        game.state.lastMoveTime = nowMs();
    } else if (is("hard")) {
        game.state.ponderEnabled = 1;
    } else if (is("easy")) {
        game.state.ponderEnabled = 0;
    } else if (std::strncmp(command, "result", 6) == 0) {
        receiveResult(game, argument);
    } else if (is("?")) {
        requestStop(game.search);
        game.state.moveNowPending = 1;
    } else if (is(".")) {
        statusLine(game.search.stats);
        std::fflush(stdout);
    } else if (is("resign")) {
        printResult(game.position.computerSide == White ? BlackResigns : WhiteResigns);
        game.state.playing = 0;
    } else if (is("hash")) {
        resizeHashTable(argument);
    } else if (is("memory")) {
        sizeTablesForMemory(argument);
    } else if (is("cores")) {
        setCores(argument);
    } else if (is("rating")) {
        game.state.ratingDiff = ratingDifference(argument, words.word[2]);
    } else if (is("nps")) {
        game.state.nodesPerSecond = std::max(readNumber(argument), 0);
    } else if (is("st")) {
        game.state.secondsPerMove = readNumber(argument);
        game.state.depthLimit = 0;
        clearClockControl(game.state);
    } else if (is("sd")) {
        game.state.depthLimit = readNumber(argument);
        game.state.secondsPerMove = 0;
        clearClockControl(game.state);
    } else if (is("level")) {
        setLevel(game.state, words);
    } else if (is("time")) {
        game.state.clockMs[game.position.computerSide] = clampedProduct(readNumber(argument), 10);
    } else if (is("otim")) {
        game.state.clockMs[1 - game.position.computerSide] =
            clampedProduct(readNumber(argument), 10);
    } else if (is("white")) {
        setSideToMove(game, White, line);
    } else if (is("black")) {
        setSideToMove(game, Black, line);
    } else if (is("go")) {
        if (!game.state.playing) return;
        game.state.forceMode = 0;
        game.state.analyzeMode = 0;
        setComputerSide(game.position, game.position.sideToMove);
        game.state.lastMoveTime = nowMs();
    } else if (is("quit") || is("exit")) {
        quitOrLeaveAnalysis(game);
    } else if (is("undo")) {
        takeBack(game, 1);
    } else if (is("remove")) {
        takeBack(game, 2);
    } else if (is("force")) {
        game.state.forceMode = 1;
        game.state.analyzeMode = 0;
    } else {
        inputMove(game, line, command);
    }
}
