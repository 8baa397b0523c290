// Thinking on the opponent's time: every legal reply of the opponent is
// searched with a full window by iterative deepening, which fills the
// transposition table and the history for whatever move comes; and the
// status line answered to ".".
#include <cstdio>

#include "platform/clock.h"
#include "position/make_move.h"
#include "position/move_generation.h"
#include "position/move_text.h"
#include "search/alpha_beta.h"
#include "search/score_sort.h"
#include "search/search.h"
#include "search/search_threads.h"
#include "search/time_management.h"
#include "search/transposition_table.h"

namespace {

struct PonderMove {
    Move move;
    int32_t score;
};

}  // namespace

bool ponder(Search& search, const Position& game, const SearchLimits& limits) {
    Position& position = search.position;
    position = game;
    position.inCheck[position.ply] = 0;
    position.bestCaptureGain[position.ply] = 0;
    search.limits = limits;
    search.limits.mode = SearchMode::Ponder;
    search.stopRequested = 0;
    search.stats.iteration = 1;
    search.timeAllotted = PonderTimeMs;

    Move legal[MoveListSlots + 2];
    const int32_t count = legalMoves(position, legal);
    PonderMove moves[MoveListSlots + 2];
    for (int32_t i = 0; i < count; ++i) moves[i] = PonderMove{legal[i], 0};

    startHelpers(search);
    int32_t reduction = 0;  // quarter plies, 0 or negative
    int32_t& iteration = search.stats.iteration;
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
            moves[i].score = -alphaBeta(search, -SearchInfinity, SearchInfinity,
                                        reduction + iteration * 4 - 4, 1);
            unmakeMove(position);
            if (search.stopRequested) break;
            // A reply far better than the next one's last score: search the
            // following replies one ply shallower (the reduction adds up).
            if (iteration > 3 && i + 1 < count && moves[i + 1].score + 80 < moves[i].score) {
                reduction -= 4;
            }
        }
        if (search.stopRequested) break;
        sortByScore(moves, count);
    }
    stopHelpers();
    std::printf("\n");
    std::fflush(stdout);
    // All iterations done: the position is pondered out. The caller waits
    // for the opponent's move without starting the same series again.
    return iteration >= IterationLimit;
}

void statusLine(const SearchStats& stats) {
    std::printf("stat01: %d %lld %d %d %d\n", (nowMs() - stats.searchStartMs) / 10,
                static_cast<long long>(searchNodeCount(stats)), stats.iteration,
                stats.rootMoveCount - stats.rootMoveIndex - 1, stats.rootMoveCount);
    std::fflush(stdout);
}
