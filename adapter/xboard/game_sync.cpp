// Bringing the engine's game in step with a search request: only the new
// moves when the games agree, "undo" steps in analysis, or a complete new
// game when they do not; then the time control, the clocks and limits, and
// the command that starts the search in the form the engine's features ask
// for. Whatever the engine was doing before, the request leaves it
// searching the requested position.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>

#include "board/fen.h"
#include "board/move_generation.h"
#include "board/move_notation.h"
#include "board/setup_commands.h"
#include "xboard/engine_session.h"

namespace {

// The interface's clock may run this far ahead of the engine's before a new
// time control is sent.
constexpr int64_t ClockToleranceMs = 10000;

bool sameMoves(const GameTrack& a, const GameTrack& b, int count) {
    for (int i = 0; i < count; ++i) {
        if (!sameMove(a.moves[i], b.moves[i])) return false;
    }
    return true;
}

int clampToInt(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

}  // namespace

// How many moves of the engine's game can stay (0: a new game is needed);
// in analysis, surplus moves are taken back with "undo".
int EngineSession::keptEngineMoves(const SearchRequest& request, bool& forced) {
    const GameTrack& gui = request.game;
    const int guiCount = gui.count();
    const int engineCount = engineGame_.count();
    const bool undoInAnalysis = request.infinite && config_.useUndo;
    int kept = engineCount;
    if (gui.start.compare(engineGame_.start) != 0) {
        kept = 0;
    } else if (guiCount > engineCount) {
        if (engineCount == 0 || !sameMoves(gui, engineGame_, engineCount)) kept = 0;
    } else if (!undoInAnalysis) {
        kept = 0;
    } else {
        if (!sameMoves(gui, engineGame_, guiCount)) kept = 0;
        if (kept > guiCount) {
            forceLocked(forced);
            for (; kept > guiCount; --kept) {
                send("undo");
                engineGame_.moves[kept - 1] = MoveRecord{};
            }
        }
    }
    if (kept == 0) engineGame_.reset();
    return kept;
}

// Puts the engine in force mode, noting it for the session and the caller.
void EngineSession::forceLocked(bool& forced) {
    send("force");
    engineMode_ = EngineMode::Forced;
    forced = true;
}

void EngineSession::newGameLocked(const SearchRequest& request, bool& forced) {
    forgetPonderLocked();

    // "new" ends whatever the engine was doing; what it printed before is
    // dropped up to the pong.
    send("new");
    engineMode_ = EngineMode::Playing;
    sendPingLocked();
    send("post");
    send(config_.ponder ? "hard" : "hard\neasy");
    if (config_.computer) send("computer");

    engineGame_.start.copy(request.game.start);
    AdapterBoard initial;
    readFen(initial, InitialFen);
    if (engineGame_.start.compare(initial) != 0) {
        forceLocked(forced);
        send(setupCommands(static_cast<int>(config_.edit.load()), writeFen(engineGame_.start),
                           features_.usermove, features_.san));
    }
    if (request.infinite && !config_.analyze) {
        send("level 1 1440 0");
        lastLevel_ = LevelSent{1, 1440, 0, 0};
    }
    // After "new" the engine plays Black.
    enginePlaysBlack_ = engineGame_.start.sideToMove == 0;
    engineClock_.stopAndClear();
}

// The xboard time control for the interface's clock. Returns false when,
// under Failsafe, the game has to be set up anew with the new time control
// (never for a new game).
bool EngineSession::timeControlLocked(const SearchRequest& request, int guiCount, int engineCount,
                                      bool newGame, bool forceLevel) {
    // Without the interface's clock the level is a day, which only needs
    // sending when another is in force (the clocks sent say 144 minutes).
    const int64_t ownTime = request.untimed ? -1 : request.ownTimeMs;
    const int64_t left = engineClock_.remaining();  // time left on the engine's clock
    const int64_t lastIncrement = lastLevel_.increment;
    if (!newGame && !forceLevel && !request.untimed &&
        left + lastIncrement * 1000 >= ownTime - ClockToleranceMs) {
        return true;
    }

    LevelSent next{0, 1440, 0, 0};
    if (ownTime >= 0) {
        // A large remembered increment can make the difference negative; the
        // time control then starts from nothing.
        const int64_t difference = std::max<int64_t>(0, ownTime - lastIncrement * 1000 - left);
        next.minutes = clampToInt((difference + 30000) / 60000);  // to the nearest minute
        if (next.minutes == 0) next.seconds = clampToInt((difference + 500) / 1000);
        // A clock of less than half a second would read as a control of no
        // time at all, which engines refuse (some by exiting): a second is
        // the least, and "time" says what is really left.
        if (next.minutes == 0 && next.seconds == 0 && request.ownIncrementMs <= 0) {
            next.seconds = 1;
        }
    }
    if (request.ownIncrementMs > 0) {
        next.increment = clampToInt((int64_t{request.ownIncrementMs} + 500) / 1000);
    }
    if (request.movesToGo >= 0) {
        next.moves = clampToInt((guiCount - engineCount) / 2 + int64_t{request.movesToGo});
        if (config_.levelExtend == LevelExtendMode::Strict && next.moves > 0 &&
            (guiCount / 2) % next.moves != 0) {
            next.moves = clampToInt(guiCount / 2 + int64_t{request.movesToGo});
        }
    }

    if (next == lastLevel_ && !newGame && !forceLevel) return true;
    if (config_.levelExtend == LevelExtendMode::Failsafe && !newGame) return false;
    char text[80];
    if (next.minutes == 0) {
        std::snprintf(text, sizeof text, "level %d 0:%02d %d", next.moves, next.seconds,
                      next.increment);
    } else {
        std::snprintf(text, sizeof text, "level %d %d %d", next.moves, next.minutes,
                      next.increment);
    }
    send(text);
    lastLevel_ = next;
    // A level replaces a time per move given with "st" (a depth limit stays
    // in many engines: it is lifted by itself).
    held_.moveTime = false;
    held_.levelNotForClock = request.untimed;
    return true;
}

// "time"/"otim" when the engine takes them, "sd" for a depth, "st" for a
// move time rounded up to whole seconds: a bound the engine keeps, while the
// adapter itself asks for the move when the exact time is up. A node count
// is a second of the engine's node time ("nps" with "st 1") when the engine
// counts nodes as time.
void EngineSession::clocksAndLimitsLocked(const SearchRequest& request) {
    if (features_.time) {
        if (request.ownTimeMs >= 0) send("time " + std::to_string(request.ownTimeMs / 10));
        if (request.oppTimeMs >= 0) send("otim " + std::to_string(request.oppTimeMs / 10));
    }
    if (request.depth > 0 && !features_.refusesDepth) {
        send("sd " + std::to_string(request.depth));
        held_.depth = true;
    }
    if (countsNodes(request)) {
        send("nps " + std::to_string(request.nodes));
        send("st 1");
        held_.nodeRate = true;
        held_.moveTime = true;
    } else if (request.moveTimeMs > 0) {
        send("st " + std::to_string((int64_t{request.moveTimeMs} + 999) / 1000));
        held_.moveTime = true;
    }
}

bool EngineSession::countsNodes(const SearchRequest& request) const {
    return request.nodes > 0 && features_.nps;
}

// A depth limit or node rate of an earlier request is lifted explicitly:
// neither "new" nor "level" lifts them in every engine. The large depth
// comes before the level, which sets the clock again in an engine whose
// "sd" dropped it.
void EngineSession::liftLimitsLocked(const SearchRequest& request) {
    if (held_.depth && request.depth <= 0) {
        send("sd " + std::to_string(NoDepthLimit));
        held_.depth = false;
    }
    if (held_.nodeRate && !countsNodes(request)) {
        send("nps 0");
        held_.nodeRate = false;
    }
}

std::string EngineSession::engineMoveText(const AdapterBoard& board, const MoveRecord& move) const {
    std::string text = features_.san ? writeAlgebraic(board, move, true) : writeCoordinate(move);
    if (features_.usermove) text = "usermove " + text;
    return text;
}

void EngineSession::synchroniseLocked(const SearchRequest& request, bool failsafeRestart) {
    const bool analysing = request.infinite && config_.analyze;
    const GameTrack& gui = request.game;
    const int guiCount = gui.count();

    // Engines come out of analysis in states of their own (GNU Chess no
    // longer plays after "exit"): a search after analysis starts from a new
    // game; stepping through analysis keeps the game and its "undo".
    if (engineMode_ == EngineMode::LeftAnalysis) {
        if (!analysing) engineGame_.reset();
        engineMode_ = EngineMode::Forced;
    }
    // A lifted depth limit or move time (or node rate) is followed by a
    // level, which sets the clock again.
    const bool liftLimits = (held_.depth && request.depth <= 0) ||
                            (held_.moveTime && request.moveTimeMs <= 0 && !countsNodes(request)) ||
                            (held_.nodeRate && !countsNodes(request));
    // After analysis the level in force says nothing of the interface's
    // clock (and the engine's clock was not tracked): a search on the clock
    // gets its own.
    const bool forceLevel = liftLimits || (held_.levelNotForClock && !request.untimed);

    bool forced = false;
    const int engineCount = keptEngineMoves(request, forced);
    const bool newGame = engineCount == 0;
    if (newGame) {
        newGameLocked(request, forced);
    } else {
        sendPingLocked();
    }

    liftLimitsLocked(request);
    if (request.untimed) held_.levelNotForClock = true;
    if ((!request.infinite || liftLimits) &&
        !timeControlLocked(request, guiCount, engineCount, newGame, forceLevel)) {
        engineGame_.reset();
        if (!failsafeRestart) synchroniseLocked(request, true);
        return;
    }

    if (guiCount - engineCount >= 2) {
        forceLocked(forced);
    } else if (guiCount == 0 || guiCount == engineCount) {
        forced = true;
    }
    // An engine left in force mode (analysis left with "exit", moves set up
    // in force mode) does not start on a new move: it is told to go.
    if (engineMode_ == EngineMode::Forced) forced = true;
    if (analysing && !forced) {
        forceLocked(forced);
    }

    AdapterBoard board;
    boardAfterGame(engineGame_, board);
    const int guiFilled = gui.filled();
    int agreed = 0;
    while (agreed < guiFilled && !engineGame_.moves[agreed].empty() &&
           sameMove(gui.moves[agreed], engineGame_.moves[agreed])) {
        ++agreed;
    }
    for (int i = agreed; i < guiFilled; ++i) {
        MoveRecord move = gui.moves[i];
        if (!forced && i == guiCount - 1) clocksAndLimitsLocked(request);
        send(engineMoveText(board, move));
        makeBoardMove(board, move);
        engineGame_.moves[i] = move;
    }

    state_ = analysing ? SearchState::Analysing : SearchState::Thinking;
    if (forced) {
        if (analysing) {
            send("analyze");
        } else {
            const bool colours = features_.colors;
            const bool whiteToMove = request.whiteToMove();
            if (colours && whiteToMove && enginePlaysBlack_) send("black");
            if (colours && !whiteToMove && !enginePlaysBlack_) send("white");
            clocksAndLimitsLocked(request);
            if (colours) send(whiteToMove ? "white" : "black");
            send("go");
            engineMode_ = EngineMode::Playing;
        }
    } else {
        engineMode_ = EngineMode::Playing;
    }
    enginePlaysBlack_ = !request.whiteToMove();
    // The engine's clock starts when the commands have been written (after
    // every Delay pause), not before.
    if (request.ownTimeMs >= 0 && !request.untimed) {
        engineClock_.restart(request.ownTimeMs);
    } else {
        engineClock_.stopAndClear();
    }
}
