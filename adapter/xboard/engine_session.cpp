// The session's requests and answers: starting a search, "stop", the
// adapter's own answer when the engine gives none, abandoning a search, the
// ping that drops the engine's output of an abandoned search, and the
// deadlines.
#include "xboard/engine_session.h"

#include "board/move_generation.h"
#include "board/move_notation.h"
#include "logging/log.h"
#include "platform/clock.h"

EngineSession::EngineSession(AdapterConfig& config, EngineFeatures& features)
    : config_(config), features_(features) {}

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
    return answer_ != Answer::None;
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
    if (isOpen(answer_)) {
        logLine("go while a search is open: it is answered first", "--");
        answer_ = Answer::Stopped;
        endOpenSearchLocked();
    }
    tellHeldAnswerLocked();
    startSearchLocked(request);
}

void EngineSession::ponderHit(const SearchRequest& request) {
    std::lock_guard<std::mutex> hold(lock_);
    if (!isOpen(answer_) || !request_.ponder) return;
    startSearchLocked(request);
}

void EngineSession::startSearchLocked(const SearchRequest& request) {
    request_ = request;
    answer_ = Answer::Owed;
    moveNowAt_.reset();
    answerAt_.reset();
    // Moves remembered from an earlier search are no candidates for this
    // one: its variation starts afresh.
    savedBestMove_ = MoveRecord{};
    savedPonderMove_ = MoveRecord{};
    tell("info depth 1");
    if (request.searchmovesIgnored) {
        tell(
            "info string searchmoves: an xboard engine cannot be restricted to some moves, all "
            "are searched");
    }
    if (request.nodes > 0 && !features_.nps && !request.ponder) {
        // The engine cannot count nodes: a short search stands for the
        // node count (unless the interface gave a move time too).
        tell("info string nodes: the engine cannot count nodes, it searches for " +
             std::to_string(NodeSearchFallbackMs) + " ms");
        if (request_.moveTimeMs <= 0) request_.moveTimeMs = NodeSearchFallbackMs;
    }
    statusPolling_ = config_.showThinkingMove ? StatusPolling::Armed : StatusPolling::Off;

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
    synchroniseLocked(request_, false);
    // With a ping on its way the move time starts at the engine's pong,
    // when the engine has read everything before "go" (such as a new
    // table's size); otherwise at once.
    if (awaitedPong_ == 0) startMoveTimeLocked();
    armAlarmLocked();
}

void EngineSession::startMoveTimeLocked() {
    if (answer_ != Answer::Owed || request_.ponder || request_.moveTimeMs <= 0) return;
    moveNowAt_ = tickCountMs() + static_cast<uint32_t>(request_.moveTimeMs);
}

// A "bestmove" ends the search for the interface: an infinite or ponder
// search is answered only after "stop"; a move of the engine only after
// what the engine writes after it (a result, a draw claim), which comes
// before its pong.
void EngineSession::answerLocked(const std::string& bestmove, bool afterPong) {
    const bool stopped = answer_ == Answer::Stopped;
    engineClock_.stop();
    moveNowAt_.reset();
    answerAt_.reset();
    statusPolling_ = StatusPolling::Off;
    if (state_ != SearchState::Analysing) state_ = SearchState::Idle;
    heldAnswer_ = bestmove;
    if ((request_.infinite || request_.ponder) && !stopped) {
        answer_ = Answer::HeldUntilStop;
    } else if (afterPong && features_.ping) {
        answer_ = Answer::HeldUntilPong;
        answerPong_ = ++pingCounter_;
        send("ping " + std::to_string(answerPong_));
        answerAt_ = tickCountMs() + MoveNowGraceMs;
    } else {
        answer_ = Answer::None;
        tell(std::exchange(heldAnswer_, std::string()));
    }
    armAlarmLocked();
    answered_.notify_all();
}

void EngineSession::tellHeldAnswerLocked() {
    if (answer_ != Answer::HeldUntilStop && answer_ != Answer::HeldUntilPong) return;
    answer_ = Answer::None;
    answerAt_.reset();
    tell(std::exchange(heldAnswer_, std::string()));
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
    if (!features_.ping) return;
    awaitedPong_ = ++pingCounter_;
    send("ping " + std::to_string(awaitedPong_));
}

// A search that the adapter answered itself: whatever the engine still
// prints for it must not reach the interface or the next search. The
// engine's game is no longer known, so the next request starts a new one.
void EngineSession::abandonLocked() {
    send("new");
    engineGame_.reset();
    engineMode_ = EngineMode::Playing;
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
    if (answer_ != Answer::Owed) return;
    send("?");
    answer_ = Answer::MoveAsked;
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
    engineMode_ = EngineMode::LeftAnalysis;
    sendPingLocked();
    fallbackLocked();
}

void EngineSession::stop() {
    std::lock_guard<std::mutex> hold(lock_);
    statusPolling_ = StatusPolling::Off;
    if (answer_ == Answer::HeldUntilStop) {
        tellHeldAnswerLocked();
        return;
    }
    if (!isOpen(answer_)) return;  // nothing to stop: UCI wants no answer
    // A ponder search goes on in the engine by itself, and the interface gets
    // its answer for the pondered position now; analysis ends.
    if (request_.ponder || state_ == SearchState::Analysing) {
        answer_ = Answer::Stopped;
        endOpenSearchLocked();
        return;
    }
    moveNowLocked();
    answer_ = Answer::Stopped;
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
        if (answer_ == Answer::Owed) {
            moveNowLocked();
            // The grace counts from the "?" written (after its Delay pause).
            answerAt_ = tickCountMs() + MoveNowGraceMs;
        }
    }
    if (due(answerAt_)) {
        answerAt_.reset();
        if (answer_ == Answer::HeldUntilPong) {
            logLine("no pong after the engine's move: the answer is written", "--");
            tellHeldAnswerLocked();
        } else if (isOpen(answer_)) {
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
    if (statusPolling_ == StatusPolling::Active && config_.showThinkingMove) send(".");
}

void EngineSession::engineExited(const std::string& report) {
    std::lock_guard<std::mutex> hold(lock_);
    tell("info string " + report);
    awaitedPong_ = 0;
    if (isOpen(answer_)) {
        answer_ = Answer::Stopped;
        fallbackLocked();
    }
    tellHeldAnswerLocked();
    state_ = SearchState::Idle;
}

void EngineSession::finishForQuit(int waitMs) {
    std::unique_lock<std::mutex> hold(lock_);
    statusPolling_ = StatusPolling::Off;
    if (state_ == SearchState::Analysing) {
        send("exit");
        state_ = SearchState::Idle;
    }
    if (isOpen(answer_) && request_.ponder) {
        answer_ = Answer::Stopped;
        fallbackLocked();
    }
    if (isOpen(answer_)) {
        moveNowLocked();
        answer_ = Answer::Stopped;
        answered_.wait_for(hold, std::chrono::milliseconds(waitMs),
                           [this] { return !isOpen(answer_) && answer_ != Answer::HeldUntilPong; });
        if (isOpen(answer_)) fallbackLocked();
    }
    tellHeldAnswerLocked();
}
