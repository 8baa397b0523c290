// "ponderhit": the engine already ponders by itself (it was told "hard"), so
// a ponder hit is handed on as the ordinary "go" that the interface would
// have sent, with the opponent's clock run down by the time spent pondering.
#include "uci/ponderhit_command.h"

#include "board/game_track.h"
#include "config/adapter_state.h"
#include "translate/translate_go.h"

std::string ponderhitGoLine() {
    AdapterState& state = adapterState;
    std::string line = "go";
    const int movesToGo = state.ponderMovesToGo;
    if (movesToGo >= 0) {
        line += " movestogo " + std::to_string(movesToGo);
        state.ponderMovesToGo = -1;
    }
    const int depthLimit = state.goDepthLimit;
    if (depthLimit > 0) line += " depth " + std::to_string(depthLimit);
    const int ownTime = state.ownTimeMs;
    if (ownTime >= 0) {
        const unsigned left = state.ponderClock.remaining();  // time left on the opponent's clock
        state.ponderClock.stopAndClear();
        const bool blackToMove = blackToMoveInGuiGame();
        line += (blackToMove ? " btime " : " wtime ") + std::to_string(ownTime);
        if (left != 0) line += (blackToMove ? " wtime " : " btime ") + std::to_string(left);
    }
    return line;
}

void handlePonderhitCommand() {
    translateGo(ponderhitGoLine());
}
