// The search driver: iterative deepening over the root moves with an
// aspiration scheme for the first move and null-window tests for the others,
// the thinking lines and the search report.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "book/book_choice.h"
#include "driver/engine_state.h"
#include "driver/input.h"
#include "driver/move_text.h"
#include "platform/clock.h"
#include "position/make_move.h"
#include "position/move_generation.h"
#include "search/alpha_beta.h"
#include "search/move_picker.h"
#include "search/score_sort.h"
#include "search/search.h"
#include "search/time_management.h"
#include "search/transposition_table.h"

SearchStats searchStats;

namespace {

// Moves of a principal variation at most.
constexpr int32_t VariationLimit = 48;

struct RootMove {
    Move move;
    int32_t rootBias;  // book weight (book value / 4); 0 without a book
    int32_t score;     // rootBias minus the child's score, last iteration
};

// True when the move does not leave the mover's own king attacked.
bool isLegalAtRoot(Position& position, Move move) {
    makeMove(position, move);
    Colour mover = opponentOf(position.sideToMove);
    bool legal = position.attackCount[position.sideToMove][position.kingSquare[mover]] == 0;
    unmakeMove(position);
    return legal;
}

inline int32_t elapsedMs() {
    return nowMs() - searchStats.searchStartMs;
}

// A root move (already made) that reached edge in its null-window test:
// raises the edge step by step (E + |E| + 50) and searches up to it, the
// child's bound of that test as the other end, until the score stays below.
// Returns that score.
int32_t searchAboveEdge(int32_t bias, int32_t edge, int32_t childBound, int32_t depth) {
    int32_t score;
    do {
        edge = edge + std::abs(edge) + 50;
        score = bias - alphaBeta(std::max(bias - edge, -SearchInfinity), childBound, depth, 1);
    } while (!(score < edge));
    return score;
}

// Searches the first root move around the previous score u: a null-window
// test, then windows widened step by step in the direction it failed until
// the score lands inside. Returns the move's score.
int32_t searchFirstMove(RootMove& first, int32_t u, int32_t depth) {
    Position& position = searchPosition;
    const int32_t bias = first.rootBias;
    makeMove(position, first.move);
    const int32_t childBound = alphaBeta(bias - u, bias - u + 1, depth, 1);
    int32_t score = bias - childBound;
    if (score >= u) {
        score = searchAboveEdge(bias, u, childBound, depth);
    } else {
        int32_t edge = u - 1;
        do {
            edge = edge - std::abs(edge) - 50;
            score = bias - alphaBeta(childBound, std::min(bias - edge, SearchInfinity), depth, 1);
        } while (!(score > edge));
    }
    unmakeMove(position);
    return engineState.stopSearch ? -SearchInfinity : score;
}

void storeAtRoot(Move move, int32_t score) {
    ttStore(searchPosition, searchStats.iteration * 4, move, score, -SearchInfinity, SearchInfinity,
            0);
}

void printReport(Move best, int32_t score) {
    char text[8];
    formatMove(best, text);
    std::printf("\n");
    std::printf("Found move: ");
    std::printf("%s", text);
    std::printf(" %+d fply: %d  searches: %lld \n", score, searchStats.iteration - 1,
                static_cast<long long>(searchStats.nodeCount));
    std::printf("EGTB      : TBProbes: %d TBHits: %d \n", searchStats.tbProbes, searchStats.tbHits);
    // Without a time limit the allotment (1e11 ms) does not fit a 32-bit
    // integer; it is printed as the 64-bit integer it rounds to.
    std::printf("Time      : Time Alloc: %lld Clock Ticks Used (in Thousands): %d \n\n\n",
                std::llround(engineState.timeAllotted), elapsedMs());
    std::fflush(stdout);
}

// In analysis, once the search has run out (not stopped), wait for the next
// input line before the main loop searches again.
void waitForInput() {
    while (pollInput() == 0) sleepTenMs();
}

}  // namespace

Move think() {
    EngineState& state = engineState;
    Position& position = searchPosition;
    ttBeginSearch();
    searchStats.searchStartMs = nowMs();
    searchStats.nodeCount = 0;
    searchStats.tbProbes = 0;
    searchStats.tbHits = 0;
    position = gamePosition;
    state.stopSearch = 0;
    Move best = EndOfList;

    const int32_t root = position.ply;
    position.inCheck[root] = 0;
    position.bestCaptureGain[root] = 0;

    // Root moves, pseudo-legal: an illegal one scores -32000 and sinks.
    Move generated[PickerListSlots];
    const int32_t count = generatePseudoLegalMoves(position, generated);
    RootMove moves[PickerListSlots];
    bool anyLegal = false;
    for (int32_t i = 0; i < count; ++i) {
        moves[i] = RootMove{generated[i], 0, 0};
        if (!anyLegal) anyLegal = isLegalAtRoot(position, generated[i]);
    }
    searchStats.rootMoveCount = count;
    searchStats.rootMoveIndex = 0;

    // No legal move (stalemate, or a mated position given for analysis):
    // there is nothing to search and nothing to play. In analysis the wait
    // for input keeps the main loop from searching the same position again
    // at once.
    if (!anyLegal) {
        ttEndSearch();
        if (state.analyzeMode != 0) waitForInput();
        return EndOfList;
    }
    if (count == 1 && state.analyzeMode == 0) {
        ttEndSearch();
        return moves[0].move;
    }

    // Opening book: the root moves' book weights become their rootBias
    // values, and a large enough sum plays a book move without a search.
    // In analysis the book move is not played, so the analysis waits for
    // input rather than ask the book again at once.
    if (state.bookMode != 0) {
        int32_t weights[PickerListSlots];
        const Move bookMove = chooseBookMove(position, generated, count, weights, formatMove);
        if (!isEndOfList(bookMove)) {
            ttEndSearch();
            if (state.analyzeMode != 0) waitForInput();
            return bookMove;
        }
        for (int32_t i = 0; i < count; ++i) moves[i].rootBias = weights[i];
    }

    // Table hint from an earlier search of this position.
    int32_t u = -30000;
    int32_t startIteration = 1;
    bool firstSearched = false;
    if (const TTEntry* entry = ttProbe(position)) {
        u = ttScoreAtPly(*entry, 0);
        if (entry->bound() == Exact && !isEndOfList(entry->move)) {
            for (int32_t i = 0; i < count; ++i) {
                if (moves[i].move == entry->move) {
                    RootMove held = moves[0];
                    moves[0] = moves[i];
                    moves[i] = held;
                    moves[0].score = u;
                    startIteration = entry->depth / 4;
                    firstSearched = true;
                    break;
                }
            }
        }
    }
    if (count > 1) moves[1].score = -30000;

    allotTime();

    bool endedByItself = false;  // time or depth limit, not a command
    int32_t& iteration = searchStats.iteration;
    for (iteration = startIteration; iteration < IterationLimit; ++iteration) {
        searchStats.rootMoveIndex = 0;
        const int32_t clock = state.clockMs[position.sideToMove];
        state.timeAllotted = extendForMateThreat(state.timeAllotted, u, iteration, clock);
        if (nowMs() - state.lastMoveTime >= state.timeAllotted ||
            (state.depthLimit != 0 && state.depthLimit <= iteration)) {
            state.stopSearch = 1;
            endedByItself = true;
            break;
        }
        const int32_t depth = iteration * 4 - 4;
        if (!firstSearched) moves[0].score = searchFirstMove(moves[0], u, depth);
        firstSearched = false;
        if (state.stopSearch) break;

        best = moves[0].move;
        u = moves[0].score;
        storeAtRoot(best, u);
        printThinking(u);
        if (count > 1) {
            state.timeAllotted =
                extendForFallingScore(state.timeAllotted, u, moves[1].score, iteration, clock);
        }

        for (int32_t i = 1; i < count; ++i) {
            searchStats.rootMoveIndex = i;
            RootMove& candidate = moves[i];
            const int32_t bias = candidate.rootBias;
            makeMove(position, candidate.move);
            const int32_t childBound = alphaBeta(bias - (u + 1), bias - u, depth, 1);
            int32_t score = bias - childBound;
            if (state.stopSearch) {
                unmakeMove(position);
                score = -SearchInfinity;
            } else if (score >= u + 1) {
                // Better than the best so far: find out by how much.
                int32_t elapsedCs = elapsedMs() / 10;
                if (elapsedCs > 5) {
                    char text[8];
                    formatMove(candidate.move, text);
                    std::printf("%3d  %6d  %5d %8lld %s !!\n", iteration, u + 1, elapsedCs,
                                static_cast<long long>(searchStats.nodeCount), text);
                    std::fflush(stdout);
                }
                const int32_t widened = searchAboveEdge(bias, u + 1, childBound, depth);
                unmakeMove(position);
                if (!state.stopSearch) score = widened;
            } else {
                unmakeMove(position);
            }
            candidate.score = score;
            if (state.stopSearch && score == -SearchInfinity) break;
            if (score > u) {
                best = candidate.move;
                u = score;
                storeAtRoot(best, u);
                if (!state.stopSearch) printThinking(u);
            }
            if (state.stopSearch) break;
        }

        sortByScore(moves, count);
        if (std::abs(u) > MateThreshold && state.analyzeMode == 0 &&
            30000 - std::abs(u) <= iteration / 2) {
            state.stopSearch = 1;
        }
        if (state.stopSearch) break;
    }

    // No iteration completed (the time was already used up when the first
    // one was due): play the first legal root move rather than no move, as
    // long as the game is still at the searched position. Returning no move
    // there would make the main loop search and give up again forever.
    if (isEndOfList(best) && gamePosition.ply == root && gamePosition.hashKey == position.hashKey &&
        gamePosition.sideToMove == position.sideToMove) {
        for (int32_t i = 0; i < count; ++i) {
            if (isLegalAtRoot(position, moves[i].move)) {
                best = moves[i].move;
                break;
            }
        }
    }

    if (state.decisivePly == 0 && state.timeAllotted != 0) {
        if (u > 200) {
            state.decisivePly = gamePosition.ply;
        } else if (u < -200) {
            state.decisivePly = -gamePosition.ply;
        }
    }
    if (state.analyzeMode == 0 && state.forceMode == 0) {
        if (state.icsMode != 0) printThinking(u);
        printReport(best, u);
    }
    // totalNodes is a 32-bit counter of the engine state: it wraps around
    // (computed unsigned, so the wrap is defined) instead of overflowing.
    state.totalNodes = static_cast<int32_t>(static_cast<uint32_t>(state.totalNodes) +
                                            static_cast<uint32_t>(searchStats.nodeCount));
    ageHistory();
    ttEndSearch();
    // An analysis that has ended by itself (all iterations done, or the
    // depth limit of "sd" reached) waits for the next input line; otherwise
    // the main loop would search the same position again and again.
    if (state.analyzeMode != 0 && (state.stopSearch == 0 || endedByItself)) waitForInput();
    return best;
}

void printThinking(int32_t score) {
    if (searchStats.iteration < 8) return;
    Position& position = searchPosition;
    // Up to 48 moves of at most 5 characters and a blank each.
    char variation[VariationLimit * 6 + 1];
    int32_t length = 0;
    int32_t walked = 0;
    while (walked < VariationLimit) {
        const TTEntry* entry = ttProbe(position);
        if (entry == nullptr || isEndOfList(entry->move)) break;
        Move move = entry->move;
        makeMove(position, move);
        ++walked;
        char text[8];
        formatMove(move, text);
        int32_t textLength = static_cast<int32_t>(std::strlen(text));
        if (textLength > 5) textLength = 5;
        std::memcpy(variation + length, text, textLength);
        length += textLength;
        variation[length++] = ' ';
        if (isRepetitionOrFiftyMoves(position)) break;
    }
    variation[length] = '\0';

    int32_t shown = score;
    if (score > MateThreshold) {
        shown = 2 * score - 27234;
    } else if (score < -MateThreshold) {
        shown = 2 * score + 27232;
    }
    if (engineState.stopSearch == 0) {
        std::printf("%3d  %6d  %5d %8lld ", searchStats.iteration, shown, elapsedMs() / 10,
                    static_cast<long long>(searchStats.nodeCount));
        std::fputs(variation, stdout);
        for (int32_t i = walked; i < 9; ++i) std::fputs("     ", stdout);
    } else {
        std::printf("\n\n");
        std::printf("tellics whisper %2d: ", searchStats.iteration);
        std::fputs(variation, stdout);
    }
    std::printf("\n");
    std::fflush(stdout);
    for (int32_t i = 0; i < walked; ++i) unmakeMove(position);
}
