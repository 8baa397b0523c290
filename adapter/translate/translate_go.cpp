// Search request translation. The interface sends its whole game with every
// search; the engine keeps its own game and is told only what differs: the
// new moves when the games agree, "undo" steps in analysis, or a complete new
// game when they do not. Then the time control, the clocks and the command
// that starts the search, in the form the engine's features ask for.
//
// The game records are read and changed under gameRecordsLock, and the
// engine commands are collected meanwhile and written after the lock is
// released, in the order they were decided, so that the engine reader is
// never kept waiting for the lock while a write to the engine is under way.
#include "translate/translate_go.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <mutex>
#include <vector>

#include "board/fen.h"
#include "board/game_track.h"
#include "board/move_generation.h"
#include "board/move_notation.h"
#include "board/setup_commands.h"
#include "config/adapter_config.h"
#include "config/adapter_state.h"
#include "process/engine_features.h"
#include "process/engine_output.h"
#include "process/engine_process.h"
#include "translate/go_parameters.h"
#include "uci/fallback_bestmove.h"
#include "uci/interface_output.h"
#include "xboard/remembered_moves.h"

namespace {

// Analysis and "infinite" searches get a clock of 144 minutes on both sides.
constexpr int InfiniteClockMs = 8640000;
// The interface's clock may run this far ahead of the engine's before a new
// time control is sent.
constexpr long long ClockToleranceMs = 10000;

// Engine commands decided while the game records are locked.
class EngineOutbox {
  public:
    void send(const std::string& text) {
        actions_.push_back([text] { sendToEngine(text); });
    }
    void call(std::function<void()> action) { actions_.push_back(std::move(action)); }
    void flush() {
        for (const std::function<void()>& action : actions_) action();
        actions_.clear();
    }

  private:
    std::vector<std::function<void()>> actions_;
};

struct SearchRequest {
    GoParameters go;
    int depth = -1;  // the depth of this "go", or 99 to lift an earlier limit
    bool whiteToMove = true;
};

bool sameMoves(const GameTrack& a, const GameTrack& b, int count) {
    for (int i = 0; i < count; ++i) {
        if (!sameMove(a.moves[i], b.moves[i])) return false;
    }
    return true;
}

// Drops the last move record of the engine's game.
void dropLastEngineMove() {
    const int n = engineGame.filled();
    if (n > 0) engineGame.moves[n - 1] = MoveRecord{};
}

// Step by step: bring engineGame in step with guiGame. Returns the number of
// moves the engine's game keeps (0 means a new game is needed).
int synchroniseGames(const SearchRequest& request, int guiCount, int engineCount, bool& forced,
                     EngineOutbox& outbox) {
    const bool undoInAnalysis = request.go.infinite && adapterConfig.useUndo;
    int kept = engineCount;
    if (guiGame.start.compare(engineGame.start) != 0) {
        kept = 0;
    } else if (guiCount > engineCount) {
        if (engineCount == 0 || !sameMoves(guiGame, engineGame, engineCount)) kept = 0;
    } else if (!undoInAnalysis) {
        kept = 0;
    } else {
        if (!sameMoves(guiGame, engineGame, guiCount)) kept = 0;
        if (kept > guiCount) {
            outbox.send("force");
            forced = true;
            for (; kept > guiCount; --kept) {
                outbox.send("undo");
                dropLastEngineMove();
            }
        }
    }
    if (kept == 0) engineGame.reset();
    return kept;
}

void startNewGame(const SearchRequest& request, bool& forced, EngineOutbox& outbox) {
    rememberedMoves.clearMoves();
    adapterState.gameOver = false;

    outbox.send("new");
    outbox.send("post");
    outbox.call([] { sendPonderMode(); });
    outbox.call([] {
        if (engineProcess.running() && adapterConfig.computer) sendToEngine("computer");
    });

    engineGame.start.copy(guiGame.start);
    AdapterBoard initial;
    readFen(initial, InitialFen);
    if (engineGame.start.compare(initial) != 0) {
        outbox.send("force");
        forced = true;
        outbox.send(setupCommands(static_cast<int>(adapterConfig.edit.load()),
                                  writeFen(engineGame.start), engineFeatures.usermove,
                                  engineFeatures.san));
    }
    if (request.go.infinite && !adapterConfig.analyze) {
        outbox.send("level 1 1440 0");
        adapterState.lastLevel.moves = 1;
        adapterState.lastLevel.minutes = 1440;
        adapterState.lastLevel.increment = 0;
    }
    // After "new" the engine plays Black.
    adapterState.enginePlaysBlack = engineGame.start.sideToMove == 0;
    adapterState.engineClock.stopAndClear();
    adapterState.ponderClock.stopAndClear();
}

// The xboard time control for the interface's clock; not used for
// "infinite". Returns false when, under Failsafe, the game has to be set up
// anew with the new time control instead (never for a new game).
bool chooseTimeControl(const SearchRequest& request, int guiCount, int engineCount, bool newGame,
                       EngineOutbox& outbox) {
    AdapterState& state = adapterState;
    const long long ownTime = state.ownTimeMs;
    const long long left = state.engineClock.remaining();  // time left on the engine's clock
    const long long lastIncrement = state.lastLevel.increment;
    if (!newGame && left + lastIncrement * 1000 >= ownTime - ClockToleranceMs) {
        return true;
    }

    long long minutes = 1440;
    long long seconds = 0;
    if (ownTime >= 0) {
        // A large remembered increment can make the difference negative; the
        // time control then starts from nothing rather than from a
        // negative time.
        const long long difference = std::max(0LL, ownTime - lastIncrement * 1000 - left);
        minutes = (difference + 30000) / 60000;  // to the nearest minute
        if (minutes == 0) seconds = (difference + 500) / 1000;
    }
    const GoParameters& go = request.go;
    int increment = 0;
    if (request.whiteToMove && go.winc > 0) increment = (go.winc + 500) / 1000;
    if (!request.whiteToMove && go.binc > 0) increment = (go.binc + 500) / 1000;
    int moves = go.movestogo >= 0 ? (guiCount - engineCount) / 2 + go.movestogo : 0;
    if (adapterConfig.levelExtend == LevelExtendMode::Strict && moves > 0 &&
        (guiCount / 2) % moves != 0) {
        moves = guiCount / 2 + go.movestogo;
    }

    const bool unchanged = moves == state.lastLevel.moves && minutes == state.lastLevel.minutes &&
                           increment == state.lastLevel.increment;
    if (!unchanged || newGame) {
        if (adapterConfig.levelExtend == LevelExtendMode::Failsafe && !newGame) return false;
        char text[64];
        if (minutes == 0) {
            std::snprintf(text, sizeof text, "level %d 0:%02lld %d", moves, seconds, increment);
        } else {
            std::snprintf(text, sizeof text, "level %d %lld %d", moves, minutes, increment);
        }
        outbox.send(text);
    }
    state.lastLevel.moves = moves;
    state.lastLevel.minutes =
        static_cast<int>(std::min<long long>(state.lastLevel.minutes, minutes));
    state.lastLevel.increment = increment;
    return true;
}

// "time"/"otim" when the engine takes them, "sd" for a depth, "st" for a
// move time. A move time below one second is sent as "st 1": "st 0" would
// give the engine no time at all (or, to some engines, no limit).
void sendClocksAndLimits(const SearchRequest& request, EngineOutbox& outbox) {
    const int ownTime = adapterState.ownTimeMs;
    const int oppTime = adapterState.oppTimeMs;
    if (engineFeatures.time) {
        if (ownTime >= 0) outbox.send("time " + std::to_string(ownTime / 10));
        if (oppTime >= 0) outbox.send("otim " + std::to_string(oppTime / 10));
    }
    if (request.depth > 0) outbox.send("sd " + std::to_string(request.depth));
    if (request.go.movetime > 0) {
        outbox.send("st " + std::to_string(std::max(1, request.go.movetime / 1000)));
    }
}

std::string engineMoveText(const AdapterBoard& board, const MoveRecord& move) {
    std::string text =
        engineFeatures.san ? writeAlgebraic(board, move, true) : writeCoordinate(move);
    if (engineFeatures.usermove) text = "usermove " + text;
    return text;
}

// Steps from the synchronisation of the games on. Returns false when the
// request must be run again on a new game (Failsafe time control); the
// engine's game is then reset, so the second run starts that new game and
// cannot ask for another.
bool runSearchRequest(const SearchRequest& request, EngineOutbox& outbox) {
    AdapterState& state = adapterState;
    const GoParameters& go = request.go;
    const bool analysing = go.infinite && adapterConfig.analyze;

    const int guiCount = guiGame.count();
    bool forced = false;
    int engineCount = synchroniseGames(request, guiCount, engineGame.count(), forced, outbox);
    bool newGame = false;
    if (engineCount == 0) {
        startNewGame(request, forced, outbox);
        newGame = true;
    }

    if (!go.infinite && !chooseTimeControl(request, guiCount, engineCount, newGame, outbox)) {
        engineGame.reset();
        return false;
    }

    if (state.gameOver) {
        outbox.call([] { fallbackBestmove(); });
        return true;
    }

    if (guiCount - engineCount >= 2) {
        outbox.send("force");
        forced = true;
    } else if (guiCount == 0 || guiCount == engineCount) {
        forced = true;
    }
    if (analysing && !forced) {
        outbox.send("force");
        forced = true;
    }

    AdapterBoard board;
    boardAfterGame(engineGame, board);
    const int guiFilled = guiGame.filled();
    int agreed = 0;
    while (agreed < guiFilled && sameMove(guiGame.moves[agreed], engineGame.moves[agreed]) &&
           !engineGame.moves[agreed].empty()) {
        ++agreed;
    }
    for (int i = agreed; i < guiFilled; ++i) {
        MoveRecord move = guiGame.moves[i];
        if (!forced && i == guiCount - 1) sendClocksAndLimits(request, outbox);
        outbox.send(engineMoveText(board, move));
        makeBoardMove(board, move);
        engineGame.moves[i] = move;
    }

    state.searchState = analysing ? SearchState::Analysing : SearchState::Thinking;
    if (forced) {
        if (analysing) {
            outbox.send("analyze");
        } else {
            const bool colours = engineFeatures.colors;
            if (colours && request.whiteToMove && state.enginePlaysBlack) outbox.send("black");
            if (colours && !request.whiteToMove && !state.enginePlaysBlack) outbox.send("white");
            sendClocksAndLimits(request, outbox);
            if (colours) outbox.send(request.whiteToMove ? "white" : "black");
            outbox.send("go");
        }
    }
    state.enginePlaysBlack = !request.whiteToMove;
    const int ownTime = state.ownTimeMs;
    if (ownTime >= 0) {
        state.engineClock.restart(ownTime);
    } else {
        state.engineClock.stopAndClear();
    }
    return true;
}

}  // namespace

void translateGo(const std::string& line) {
    SearchRequest request;
    request.go = parseGoParameters(line);
    // A search restricted to some moves cannot be given to an xboard engine;
    // the command is dropped without a word to either side (the interface
    // ends its wait with "stop", which the adapter answers itself).
    if (request.go.searchmoves) return;
    const GoParameters& go = request.go;
    AdapterState& state = adapterState;

    request.whiteToMove = !blackToMoveInGuiGame();
    state.ownTimeMs = request.whiteToMove ? go.wtime : go.btime;
    state.oppTimeMs = request.whiteToMove ? go.btime : go.wtime;

    sendToInterface("info depth 1");
    state.outputSuppressed = false;
    if (adapterConfig.showThinkingMove) state.statusPolling = StatusPolling::Armed;

    // A "go" without a depth after one with a depth lifts the engine's limit.
    request.depth = go.depth;
    if (state.goDepthLimit != -1 && go.depth == -1) {
        request.depth = 99;
        state.goDepthLimit = -1;
    } else {
        state.goDepthLimit = go.depth;
    }

    if (go.ponder) {
        // The engine, told "hard", already ponders by itself; the interface's
        // "ponderhit" or "stop" follows.
        const int oppTime = state.oppTimeMs;
        if (oppTime > 0) {
            state.ponderClock.restart(oppTime);
        } else {
            state.ponderClock.stopAndClear();
        }
        state.ponderMovesToGo = go.movestogo;
        return;
    }

    if (go.infinite) {
        state.ownTimeMs = InfiniteClockMs;
        state.oppTimeMs = InfiniteClockMs;
    }

    EngineOutbox outbox;
    {
        std::lock_guard<std::recursive_mutex> lock(gameRecordsLock);
        // Under Failsafe a clock that has run away restarts the whole game
        // once, which then sets the new time control. The restart goes on
        // with this request as read above, so "info depth 1" is not repeated
        // and a lifted depth limit still reaches the engine as "sd 99" (read
        // afresh, the line would find the limit already forgotten).
        if (!runSearchRequest(request, outbox)) runSearchRequest(request, outbox);
    }
    outbox.flush();
}
