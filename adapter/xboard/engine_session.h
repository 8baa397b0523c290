// EngineSession: the xboard side of the adapter. One object owns everything
// about the engine's half of the dialogue: the game as the engine knows it,
// the explicit state of the search, the ping counter that keeps the engine's
// output in step with the requests, the time control last sent, the moves
// remembered from the engine's output and the deadlines of the adapter's own
// answers. It receives SearchRequests (from the translation of the
// interface's "go"), "stop", and every line the engine writes, and answers
// the interface through the sinks it was given; it knows nothing of UCI
// beyond the "bestmove" and "info" lines it writes.
//
// Every public operation takes the session's lock, and the sinks are called
// with it held, so that the lines of one search reach the interface in
// order and nothing of an ended search follows its "bestmove".
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "board/game_track.h"
#include "config/adapter_config.h"
#include "platform/stopwatch.h"
#include "process/engine_features.h"
#include "xboard/search_request.h"

enum class SearchState : int {
    Idle = 0,            // no search of ours runs in the engine
    Thinking = 1,        // the engine searches its move for an open request
    Pondering = 2,       // the engine thinks on the opponent's time by itself
    Analysing = 3,       // the engine is in xboard analysis mode
    WaitingForPong = 4,  // the engine's output is dropped until "pong N"
};

enum class StatusPolling : int { Off = 0, Armed = 1, Active = 2 };

// The "bestmove" the interface is owed for its last request.
enum class Answer {
    None,           // none: no request is open
    Owed,           // a request is open
    MoveAsked,      // open, and the engine was asked to move now ("?")
    Stopped,        // open, and the interface sent "stop"
    HeldUntilStop,  // known, but an infinite or ponder search ends only at "stop"
    HeldUntilPong,  // known; what the engine writes after its move comes first
};

inline bool isOpen(Answer answer) {
    return answer == Answer::Owed || answer == Answer::MoveAsked || answer == Answer::Stopped;
}

// The engine's mode as the session left it.
enum class EngineMode {
    Playing,       // it moves when it is its turn
    Forced,        // force mode: it only records moves
    LeftAnalysis,  // force mode after "exit" from analysis
};

// Where the session's output goes.
struct SessionLinks {
    std::function<void(const std::string&)> toEngine;       // one command text
    std::function<void(const std::string&)> toInterface;    // one UCI line
    std::function<void(std::optional<uint32_t>)> setAlarm;  // next deadline (tick), or none
};

class EngineSession {
  public:
    // How long the adapter waits for the engine's move after asking it to
    // move now ("?"): after the interface's "stop", and after a move time
    // or depth is reached.
    static constexpr int StopGraceMs = 3000;
    static constexpr int MoveNowGraceMs = 1000;
    // How long a "go nodes" searches on an engine that cannot count nodes.
    static constexpr int NodeSearchFallbackMs = 1000;
    // The depth that lifts a depth limit ("sd").
    static constexpr int NoDepthLimit = 99;

    // The settings and the engine's features: both read, and written by the
    // engine's feature declarations.
    EngineSession(AdapterConfig& config, EngineFeatures& features);
    // On the process-wide settings and link (see instances.cpp).
    EngineSession();
    void setLinks(SessionLinks links);

    // The engine has been through its start-up dialogue ("level 0 5 0" sent).
    void engineStarted();
    // A UCI "go" in xboard terms.
    void search(const SearchRequest& request);
    // "ponderhit": the open "go ponder" becomes this ordinary search.
    void ponderHit(const SearchRequest& request);
    // "stop". A stop with no open request is ignored.
    void stop();
    // Every line the engine writes (trimmed, not empty).
    void handleEngineLine(const std::string& line);
    // The deadlines: the move time is up, the engine did not answer in time.
    void onAlarm();
    // Once a second: "." to an engine that reports its status.
    void onTick();
    // The engine's output has ended: the interface is told, an open request
    // is answered.
    void engineExited(const std::string& report);
    // Quit: asks a thinking engine to move and waits at most waitMs for its
    // move (an open request is then answered by the adapter); leaves analysis.
    void finishForQuit(int waitMs);

    // For tests and the front end.
    SearchState state() const;
    bool answerOwed() const;
    GameTrack engineGame() const;

  private:
    struct LevelSent {
        int moves = 0;
        int minutes = 0;
        int seconds = 0;
        int increment = 0;
        bool operator==(const LevelSent&) const = default;
    };

    // Request handling (engine_session.cpp).
    void startSearchLocked(const SearchRequest& request);
    void answerLocked(const std::string& bestmove, bool afterPong = false);
    void tellHeldAnswerLocked();
    void startMoveTimeLocked();
    void fallbackLocked();
    std::string fallbackMoveText() const;
    void abandonLocked();
    void answerForEngineLocked();
    void endOpenSearchLocked();
    void leaveAnalysisLocked();
    void sendPingLocked();
    void moveNowLocked();
    void forgetPonderLocked();
    void armAlarmLocked();
    void send(const std::string& text) const;
    void tell(const std::string& text) const;

    // Bringing the engine's game in step (game_sync.cpp).
    void synchroniseLocked(const SearchRequest& request, bool failsafeRestart);
    int keptEngineMoves(const SearchRequest& request, bool& forced);
    void forceLocked(bool& forced);
    void newGameLocked(const SearchRequest& request, bool& forced);
    bool timeControlLocked(const SearchRequest& request, int guiCount, int engineCount,
                           bool newGame, bool forceLevel);
    void clocksAndLimitsLocked(const SearchRequest& request);
    void liftLimitsLocked(const SearchRequest& request);
    bool countsNodes(const SearchRequest& request) const;
    std::string engineMoveText(const AdapterBoard& board, const MoveRecord& move) const;

    // The engine's lines (engine_lines.cpp).
    void engineMoveLocked(const std::string& moveText);
    void hintLocked(const std::string& moveText);
    void resultLocked(const std::string& report, const std::string& result);
    void refusalLocked(const std::string& refused);
    void thinkingLineLocked(const std::vector<std::string>& words);
    void statusLineLocked(const std::vector<std::string>& words);
    void moveNowForDepthLocked(int depth);
    void moveNowForMateLocked(int64_t score);
    std::string scoreText(int score, bool blackToMove) const;

    AdapterConfig& config_;
    EngineFeatures& features_;
    mutable std::mutex lock_;
    std::condition_variable answered_;
    SessionLinks links_;

    GameTrack engineGame_;
    SearchRequest request_;  // the open request (or the last one)
    Answer answer_ = Answer::None;
    std::string heldAnswer_;  // the "bestmove" of HeldUntilStop and HeldUntilPong
    int answerPong_ = 0;      // the pong of HeldUntilPong
    SearchState state_ = SearchState::Idle;
    int pingCounter_ = 0;
    int awaitedPong_ = 0;
    EngineMode engineMode_ = EngineMode::Playing;
    bool enginePlaysBlack_ = true;  // the colour the engine was set to play
    // What earlier requests left in force in the engine.
    struct HeldLimits {
        bool depth = false;             // an "sd"
        bool moveTime = false;          // an "st"
        bool nodeRate = false;          // an "nps"
        bool levelNotForClock = false;  // the level is a day's, not the interface's clock
    } held_;
    LevelSent lastLevel_;
    Countdown engineClock_;
    StatusPolling statusPolling_ = StatusPolling::Off;
    std::optional<uint32_t> moveNowAt_;  // the move time is up: "?"
    std::optional<uint32_t> answerAt_;   // no move by then: the adapter answers

    MoveRecord savedBestMove_;
    MoveRecord savedPonderMove_;
    MoveRecord hintMove_;
    MoveRecord announcedPonderMove_;
    bool ponderOnAnnounced_ = false;
};
