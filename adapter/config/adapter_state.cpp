// The process-wide run-time flags and their initial values.
#include "config/adapter_state.h"

// Holds the one shared record and restores it field by field; reset is not a single atomic step,
// so a concurrent reader can see old and new values mixed.
AdapterState adapterState;

void AdapterState::reset() {
    searchState = SearchState::Idle;
    statusPolling = StatusPolling::Off;
    stopCountdown = 0;
    outputSuppressed = true;
    gameOver = false;
    enginePlaysBlack = true;
    goDepthLimit = -1;
    ownTimeMs = -1;
    oppTimeMs = -1;
    ponderMovesToGo = -1;
    engineClock.stopAndClear();
    ponderClock.stopAndClear();
    lastLevel.moves = 0;
    lastLevel.minutes = 0;
    lastLevel.increment = 0;
}
