// The adapter's own "bestmove": given after "stop" when no search of the
// engine runs, when the engine ignores a stop, after a result, and for a
// "go" after a result.
#include "uci/fallback_bestmove.h"

#include <mutex>

#include "board/game_track.h"
#include "board/move_generation.h"
#include "board/move_notation.h"
#include "config/adapter_state.h"
#include "uci/interface_output.h"
#include "xboard/remembered_moves.h"

namespace {

// The legal move equal to the remembered one, if there is one.
const MoveRecord* legalMatch(const MoveList& legal, const MoveRecord& remembered) {
    if (remembered.empty()) return nullptr;
    for (int i = 0; i < legal.count; ++i) {
        if (sameMove(legal.moves[i], remembered)) return &legal.moves[i];
    }
    return nullptr;
}

std::string fallbackMoveText() {
    std::lock_guard<std::recursive_mutex> lock(gameRecordsLock);
    AdapterBoard board;
    boardAfterGame(guiGame, board);
    MoveList legal;
    generateLegalMoves(board, legal);
    // The program's answer when the position has no legal move at all; an
    // interface may reject it, but it never waits for a "bestmove" in vain.
    if (legal.count == 0) return "e2e4";
    const MoveRecord* chosen = legalMatch(legal, rememberedMoves.savedBestMove);
    if (chosen == nullptr) chosen = legalMatch(legal, rememberedMoves.savedPonderMove);
    if (chosen == nullptr) chosen = &legal.moves[0];
    return writeCoordinate(*chosen);
}

}  // namespace

void fallbackBestmove() {
    adapterState.engineClock.stop();
    const std::string answer = "bestmove " + fallbackMoveText();
    // The search ends before the interface hears of it: its next "go" may
    // follow at once and must not be ended by this search's bookkeeping.
    adapterState.outputSuppressed = true;
    adapterState.searchState = SearchState::Idle;
    sendToInterface(answer);
}
