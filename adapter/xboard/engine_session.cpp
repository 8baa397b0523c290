// The session's requests and answers: starting a search, "stop", the
// adapter's own answer when the engine gives none, abandoning a search, the
// ping that drops the engine's output of an abandoned search, and the
// deadlines.
#include "xboard/engine_session.h"

#include "board/move_generation.h"
#include "board/move_notation.h"
#include "config/adapter_config.h"
#include "logging/log.h"
#include "platform/clock.h"
#include "process/engine_features.h"

EngineSession::EngineSession() = default;

void EngineSession::setLinks(SessionLinks links) {
    std::lock_guard<std::mutex> hold(lock_);
    links_ = std::move(links);
}

void EngineSession::send(const std::string& text) const {
    if (links_.toEngine) links_.toEngine(text);
}

void EngineSession::tell(const std::string& text) const {
    if (links_.toInterface) links_.toInterface(text);
}

SearchState EngineSession::state() const {
    std::lock_guard<std::mutex> hold(lock_);
    return awaitedPong_ != 0 ? SearchState::WaitingForPong : state_;
}

bool EngineSession::answerOwed() const {
    std::lock_guard<std::mutex> hold(lock_);
    return answerOwed_;
}

GameTrack EngineSession::engineGame() const {
    std::lock_guard<std::mutex> hold(lock_);
    return engineGame_;
}

void EngineSession::engineStarted() {
    std::lock_guard<std::mutex> hold(lock_);
    lastLevel_ = LevelSent{0, 5, 0, 0};
    engineGame_.reset();
}

void EngineSession::search(const SearchRequest& request) {
    std::lock_guard<std::mutex> hold(lock_);
    // An interface that does not wait for the answer of a stopped search
    // gets it now, before the new search starts: one "bestmove" per "go".
    if (answerOwed_) {
        logLine("go while a search is open: it is answered first", "--");
        endOpenSearchLocked();
    }
    startSearchLocked(request);
}

void EngineSession::ponderHit(const SearchRequest& request) {
    std::lock_guard<std::mutex> hold(lock_);
    if (!answerOwed_ || !request_.ponder) return;
    answerOwed_ = false;
    startSearchLocked(request);
}

void EngineSession::startSearchLocked(const SearchRequest& request) {
    request_ = request;
    answerOwed_ = true;
    moveNowSent_ = false;
    moveNowAt_.reset();
    answerAt_.reset();
    // Moves remembered from an earlier search are no candidates for this
    // one: its variation starts afresh.
    savedBestMove_ = MoveRecord{};
    savedPonderMove_ = MoveRecord{};
    tell("info depth 1");
    statusPolling_ = adapterConfig.showThinkingMove ? StatusPolling::Armed : StatusPolling::Off;

    if (request.ponder) {
        // The engine, told "hard", ponders by itself; the interface's
        // "ponderhit" or "stop" follows.
        armAlarmLocked();
        return;
    }

    AdapterBoard board;
    boardAfterGame(request.game, board);
    MoveList legal;
    generateLegalMoves(board, legal);
    if (legal.count == 0) {
        // Mate or stalemate on the board: there is nothing to search.
        answerLocked("bestmove 0000");
        return;
    }
    synchroniseLocked(request, false);
    if (request.moveTimeMs > 0)
        moveNowAt_ = tickCountMs() + static_cast<uint32_t>(request.moveTimeMs);
    armAlarmLocked();
}

void EngineSession::answerLocked(const std::string& bestmove) {
    engineClock_.stop();
    answerOwed_ = false;
    moveNowAt_.reset();
    answerAt_.reset();
    statusPolling_ = StatusPolling::Off;
    if (state_ != SearchState::Analysing) state_ = SearchState::Idle;
    tell(bestmove);
    armAlarmLocked();
    answered_.notify_all();
}

std::string EngineSession::fallbackMoveText() const {
    AdapterBoard board;
    boardAfterGame(request_.game, board);
    MoveList legal;
    generateLegalMoves(board, legal);
    // No legal move at all: the UCI null move.
    if (legal.count == 0) return "0000";
    if (!savedBestMove_.empty()) {
        for (int i = 0; i < legal.count; ++i) {
            if (sameMove(legal.moves[i], savedBestMove_)) return writeCoordinate(legal.moves[i]);
        }
    }
    return writeCoordinate(legal.moves[0]);
}

void EngineSession::fallbackLocked() {
    answerLocked("bestmove " + fallbackMoveText());
}

void EngineSession::sendPingLocked() {
    if (!engineFeatures.ping) return;
    awaitedPong_ = ++pingCounter_;
    send("ping " + std::to_string(awaitedPong_));
}

// A search that the adapter answered itself: whatever the engine still
// prints for it must not reach the interface or the next search. The
// engine's game is no longer known, so the next request starts a new one.
void EngineSession::abandonLocked() {
    send("new");
    engineGame_.reset();
    engineForced_ = false;
    state_ = SearchState::Idle;
    forgetPonderLocked();
    sendPingLocked();
}

// The hint and the announced ponder move belong to the engine's last game.
void EngineSession::forgetPonderLocked() {
    hintMove_ = MoveRecord{};
    announcedPonderMove_ = MoveRecord{};
    ponderOnAnnounced_ = false;
}

// Asks the engine for its move ("?"), once per search.
void EngineSession::moveNowLocked() {
    if (moveNowSent_) return;
    send("?");
    moveNowSent_ = true;
}

// The engine's side is set straight before the interface hears the answer,
// so that whatever the interface sends next reaches the engine after it.
void EngineSession::answerForEngineLocked() {
    abandonLocked();
    fallbackLocked();
}

// Ends the open search at once with the adapter's answer.
void EngineSession::endOpenSearchLocked() {
    if (request_.ponder) {
        fallbackLocked();
    } else if (state_ == SearchState::Analysing) {
        leaveAnalysisLocked();
    } else {
        answerForEngineLocked();
    }
}

void EngineSession::leaveAnalysisLocked() {
    send("exit");
    state_ = SearchState::Idle;
    engineForced_ = true;  // leaving analysis leaves the engine in force mode
    leftAnalysis_ = true;
    sendPingLocked();
    fallbackLocked();
}

void EngineSession::stop() {
    std::lock_guard<std::mutex> hold(lock_);
    statusPolling_ = StatusPolling::Off;
    if (!answerOwed_) return;  // nothing to stop: UCI wants no answer
    // A ponder search goes on in the engine by itself, and the interface gets
    // its answer for the pondered position now; analysis ends.
    if (request_.ponder || state_ == SearchState::Analysing) {
        endOpenSearchLocked();
        return;
    }
    moveNowLocked();
    answerAt_ = tickCountMs() + StopGraceMs;
    armAlarmLocked();
}

void EngineSession::onAlarm() {
    std::lock_guard<std::mutex> hold(lock_);
    const uint32_t now = tickCountMs();
    auto due = [now](const std::optional<uint32_t>& at) {
        return at && static_cast<int32_t>(now - *at) >= 0;
    };
    if (due(moveNowAt_)) {
        moveNowAt_.reset();
        if (answerOwed_ && !moveNowSent_) {
            moveNowLocked();
            // The grace counts from the "?" written (after its Delay pause).
            answerAt_ = tickCountMs() + MoveNowGraceMs;
        }
    }
    if (due(answerAt_)) {
        answerAt_.reset();
        if (answerOwed_) {
            logLine("no move from the engine in time: the adapter answers", "--");
            answerForEngineLocked();
        }
    }
    armAlarmLocked();
}

void EngineSession::armAlarmLocked() {
    if (!links_.setAlarm) return;
    std::optional<uint32_t> next = moveNowAt_;
    if (answerAt_ && (!next || static_cast<int32_t>(*answerAt_ - *next) < 0)) next = answerAt_;
    links_.setAlarm(next);
}

void EngineSession::onTick() {
    std::lock_guard<std::mutex> hold(lock_);
    if (statusPolling_ == StatusPolling::Active && adapterConfig.showThinkingMove) send(".");
}

void EngineSession::engineExited(const std::string& report) {
    std::lock_guard<std::mutex> hold(lock_);
    tell("info string " + report);
    awaitedPong_ = 0;
    if (answerOwed_) fallbackLocked();
    state_ = SearchState::Idle;
}

void EngineSession::finishForQuit(int waitMs) {
    std::unique_lock<std::mutex> hold(lock_);
    statusPolling_ = StatusPolling::Off;
    if (state_ == SearchState::Analysing) {
        send("exit");
        state_ = SearchState::Idle;
    }
    if (!answerOwed_) return;
    if (request_.ponder) {
        fallbackLocked();
        return;
    }
    moveNowLocked();
    answered_.wait_for(hold, std::chrono::milliseconds(waitMs), [this] { return !answerOwed_; });
    if (answerOwed_) fallbackLocked();
}
