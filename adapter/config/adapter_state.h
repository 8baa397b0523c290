// AdapterState: the run-time flags of the search and of the dialogue that
// the adapter's threads share.
//
// The moves remembered from the engine's output (savedBestMove,
// savedPonderMove, hintMove, announcedPonderMove, ponderOnAnnounced) belong
// with the board's move records and are kept by the xboard back end.
#pragma once

#include <atomic>

#include "platform/stopwatch.h"

enum class SearchState : int { Idle = 0, Thinking = 1, Pondering = 2, Analysing = 3 };

enum class StatusPolling : int { Off = 0, Armed = 1, Active = 2 };

// The last xboard "level" sent: moves, minutes, increment (seconds).
struct LastLevel {
    std::atomic<int> moves{0};
    std::atomic<int> minutes{0};
    std::atomic<int> increment{0};
};

struct AdapterState {
    std::atomic<SearchState> searchState{SearchState::Idle};
    std::atomic<StatusPolling> statusPolling{StatusPolling::Off};
    std::atomic<int> stopCountdown{0};  // seconds before the adapter answers a stop itself
    std::atomic<bool> outputSuppressed{true};
    std::atomic<bool> gameOver{false};
    std::atomic<bool> enginePlaysBlack{true};
    std::atomic<int> goDepthLimit{-1};
    std::atomic<int> ownTimeMs{-1};
    std::atomic<int> oppTimeMs{-1};
    std::atomic<int> ponderMovesToGo{-1};
    Countdown engineClock;
    Countdown ponderClock;
    LastLevel lastLevel;

    // Back to the initial values (used by tests; the program starts with them).
    void reset();
};

extern AdapterState adapterState;
