// Thinking on the opponent's time: every legal reply of the opponent is
// searched with a full window by iterative deepening, which fills the
// transposition table and the history for whatever move comes; and the
// status line answered to ".".
#include <cstdio>

#include "driver/engine_state.h"
#include "driver/input.h"
#include "platform/clock.h"
#include "position/make_move.h"
#include "position/move_generation.h"
#include "position/move_text.h"
#include "search/alpha_beta.h"
#include "search/score_sort.h"
#include "search/search.h"
#include "search/time_management.h"
#include "search/transposition_table.h"

namespace {

struct PonderMove {
    Move move;
    int32_t score;
};

}  // namespace

void ponder() {
    EngineState& state = engineState;
    Position& position = searchPosition;
    ttBeginSearch();
    position = gamePosition;
    position.inCheck[position.ply] = 0;
    position.bestCaptureGain[position.ply] = 0;
    state.stopSearch = 0;
    searchStats.iteration = 1;
    state.timeAllotted = PonderTimeMs;

    Move legal[MoveListSlots + 2];
    const int32_t count = legalMoves(position, legal);
    PonderMove moves[MoveListSlots + 2];
    for (int32_t i = 0; i < count; ++i) moves[i] = PonderMove{legal[i], 0};

    int32_t reduction = 0;  // quarter plies, 0 or negative
    int32_t& iteration = searchStats.iteration;
    for (iteration = 1; iteration < IterationLimit; ++iteration) {
        if (iteration > 5 && count > 0) {
            char text[8];
            formatMove(moves[0].move, text);
            std::printf("pondering %s %6d [%2d-%2d]\n", text, moves[0].score, iteration,
                        iteration + reduction / 4);
            std::fflush(stdout);
        }
        reduction = 0;
        for (int32_t i = 0; i < count; ++i) {
            makeMove(position, moves[i].move);
            moves[i].score =
                -alphaBeta(-SearchInfinity, SearchInfinity, reduction + iteration * 4 - 4, 1);
            unmakeMove(position);
            if (state.stopSearch) break;
            // A reply far better than the next one's last score: search the
            // following replies one ply shallower (the reduction adds up).
            if (iteration > 3 && i + 1 < count && moves[i + 1].score + 80 < moves[i].score) {
                reduction -= 4;
            }
        }
        if (state.stopSearch) break;
        sortByScore(moves, count);
    }
    std::printf("\n");
    std::fflush(stdout);
    ttEndSearch();

    // All iterations done: wait for the opponent's move (or for any command
    // that stops the ponder search, so that a game ended or changed meanwhile
    // cannot keep the engine waiting here).
    if (iteration >= IterationLimit) {
        while (gamePosition.sideToMove != gamePosition.computerSide && state.stopSearch == 0) {
            sleepTenMs();
            pollInput();
        }
    }
}

void statusLine() {
    std::printf("stat01: %d %lld %d %d %d\n", (nowMs() - searchStats.searchStartMs) / 10,
                static_cast<long long>(searchStats.nodeCount), searchStats.iteration,
                searchStats.rootMoveCount - searchStats.rootMoveIndex - 1,
                searchStats.rootMoveCount);
    std::fflush(stdout);
}
