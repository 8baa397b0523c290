// The search driver: iterative deepening over the root moves with an
// aspiration scheme for the first move and null-window tests for the others,
// the thinking lines and the search report.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "book/book_choice.h"
#include "platform/clock.h"
#include "position/make_move.h"
#include "position/move_generation.h"
#include "position/move_text.h"
#include "search/alpha_beta.h"
#include "search/move_picker.h"
#include "search/root_search.h"
#include "search/score_sort.h"
#include "search/search.h"
#include "search/search_threads.h"
#include "search/time_management.h"
#include "search/transposition_table.h"

namespace {

// A depth limit of N searches iterations 1 to N - 1, and always the first:
// "sd 1" asks for the shallowest search, not for none (which would play the
// first generated move unsearched).
bool depthLimitReached(const SearchLimits& limits, int32_t iteration) {
    return limits.depthLimit != 0 && limits.depthLimit <= iteration && iteration > 1;
}

inline int32_t elapsedMs(const Search& search) {
    return nowMs() - search.stats.searchStartMs;
}

// A root move that beats the best so far, before its search above the edge:
// the "!!" line, once the search has run for more than 5 centiseconds.
void announceBetterMove(Search& search, const RootMove& candidate, int32_t edge) {
    const int32_t elapsedCs = elapsedMs(search) / 10;
    if (elapsedCs <= 5) return;
    char text[8];
    formatMove(candidate.move, text);
    std::printf("%3d  %6d  %5d %8lld %s !!\n", search.stats.iteration, edge, elapsedCs,
                static_cast<long long>(searchNodeCount(search.stats)), text);
    std::fflush(stdout);
}

void storeAtRoot(Search& search, Move move, int32_t score) {
    ttStore(search.position, search.stats.iteration * 4, move, score, -SearchInfinity,
            SearchInfinity, 0);
}

// In analysis, once the search has run out (not stopped), wait for the next
// input line before the main loop searches again.
void waitForInput(Search& search) {
    if (search.input.poll == nullptr) return;
    while (search.input.poll(search.input.context) == 0) {
        if (search.input.wait != nullptr)
            search.input.wait(10);
        else
            sleepTenMs();
    }
}

}  // namespace

double usedTimeMs(const Search& search) {
    const SearchLimits& limits = search.limits;
    if (limits.nodesPerSecond > 0 && limits.mode == SearchMode::Think) {
        // The nodes of every thread of the search count.
        return static_cast<double>(searchNodeCount(search.stats)) * 1000.0 / limits.nodesPerSecond;
    }
    return nowMs() - limits.lastMoveTime;
}

void pollSearchInput(Search& search) {
    if (search.timeAllotted <= usedTimeMs(search)) search.stopRequested = 1;
    if (search.input.poll != nullptr) search.input.poll(search.input.context);
}

SearchResult think(Search& search, const Position& game, const SearchLimits& limits) {
    Position& position = search.position;
    SearchStats& stats = search.stats;
    const bool analysing = limits.mode == SearchMode::Analyse;
    stats.searchStartMs = nowMs();
    stats.nodeCount = 0;
    stats.tbProbes = 0;
    stats.tbHits = 0;
    position = game;
    search.limits = limits;
    search.stopRequested = 0;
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
        if (!anyLegal) anyLegal = leavesOwnKingSafe(position, generated[i]);
    }
    stats.rootMoveCount = count;
    stats.rootMoveIndex = 0;

    // No legal move (stalemate, or a mated position given for analysis):
    // there is nothing to search and nothing to play. In analysis the wait
    // for input keeps the main loop from searching the same position again
    // at once.
    if (!anyLegal) {
        if (analysing) waitForInput(search);
        return SearchResult{};
    }
    if (count == 1 && !analysing) return SearchResult{moves[0].move, 0, false};

    // Book step: with a book loaded the root moves' book weights become their
    // rootBias values, and a large enough sum plays a book move without a
    // search. Without a book every rootBias stays 0. In analysis the book
    // move is never played, so the analysis waits for input rather than ask
    // the book again at once.
    if (limits.bookMode != 0) {
        int32_t weights[PickerListSlots];
        const Move bookMove = chooseBookMove(position, generated, count, weights);
        if (!isEndOfList(bookMove)) {
            if (analysing) waitForInput(search);
            return SearchResult{bookMove, 0, false};
        }
        for (int32_t i = 0; i < count; ++i) moves[i].rootBias = weights[i];
    }

    // Table hint from an earlier search of this position.
    int32_t u = -30000;
    int32_t startIteration = 1;
    bool firstSearched = false;
    if (const std::optional<TTEntry> entry = ttProbe(position)) {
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

    search.timeAllotted = timeAllotment(limits);
    startHelpers(search, startIteration, u);

    bool endedByItself = false;  // time or depth limit, not a command
    int32_t& iteration = stats.iteration;
    for (iteration = startIteration; iteration < IterationLimit; ++iteration) {
        stats.rootMoveIndex = 0;
        const int32_t clock = limits.clockMs[position.sideToMove];
        search.timeAllotted = extendForMateThreat(limits, search.timeAllotted, u, iteration, clock);
        if (usedTimeMs(search) >= search.timeAllotted || depthLimitReached(limits, iteration)) {
            search.stopRequested = 1;
            endedByItself = true;
            break;
        }
        const int32_t depth = iteration * 4 - 4;
        if (!firstSearched) moves[0].score = searchFirstMove(search, moves[0], u, depth);
        firstSearched = false;
        if (search.stopRequested) break;

        best = moves[0].move;
        u = moves[0].score;
        storeAtRoot(search, best, u);
        printThinking(search, u);
        if (count > 1) {
            search.timeAllotted = extendForFallingScore(limits, search.timeAllotted, u,
                                                        moves[1].score, iteration, clock);
        }

        for (int32_t i = 1; i < count; ++i) {
            stats.rootMoveIndex = i;
            RootMove& candidate = moves[i];
            const int32_t score =
                searchLaterRootMove(search, candidate, u, depth, announceBetterMove);
            candidate.score = score;
            if (search.stopRequested && score == -SearchInfinity) break;
            if (score > u) {
                best = candidate.move;
                u = score;
                storeAtRoot(search, best, u);
                if (!search.stopRequested) printThinking(search, u);
            }
            if (search.stopRequested) break;
        }

        sortByScore(moves, count);
        if (std::abs(u) > MateThreshold && !analysing && 30000 - std::abs(u) <= iteration / 2) {
            search.stopRequested = 1;
        }
        if (search.stopRequested) break;
    }
    stopHelpers();

    // No iteration completed (the time was already used up when the first
    // one was due): play the first legal root move rather than no move.
    // Returning no move there would make the main loop search and give up
    // again forever.
    if (isEndOfList(best)) {
        for (int32_t i = 0; i < count; ++i) {
            if (leavesOwnKingSafe(position, moves[i].move)) {
                best = moves[i].move;
                break;
            }
        }
    }

    ageHistory();
    // An analysis that has ended by itself (all iterations done, or the
    // depth limit of "sd" reached) waits for the next input line; otherwise
    // the main loop would search the same position again and again.
    if (analysing && (search.stopRequested == 0 || endedByItself)) waitForInput(search);
    return SearchResult{best, u, true};
}

void printSearchReport(Search& search, const SearchResult& result, bool icsMode) {
    if (icsMode) printThinking(search, result.score);
    char text[8];
    formatMove(result.move, text);
    std::printf("\n");
    std::printf("Found move: ");
    std::printf("%s", text);
    std::printf(" %+d fply: %d  searches: %lld \n", result.score, search.stats.iteration - 1,
                static_cast<long long>(searchNodeCount(search.stats)));
    std::printf("EGTB      : TBProbes: %d TBHits: %d \n", search.stats.tbProbes,
                search.stats.tbHits);
    // Without a time limit the allotment (1e11 ms) does not fit a 32-bit
    // integer; it is printed as the 64-bit integer it rounds to.
    std::printf("Time      : Time Alloc: %lld Clock Ticks Used (in Thousands): %d \n\n\n",
                std::llround(search.timeAllotted), elapsedMs(search));
    std::fflush(stdout);
}

int32_t decisivePlyAfter(int32_t decisivePly, const Search& search, int32_t score, int32_t ply) {
    if (decisivePly != 0 || search.timeAllotted == 0) return decisivePly;
    if (score > 200) return ply;
    if (score < -200) return -ply;
    return decisivePly;
}

void printThinking(Search& search, int32_t score) {
    if (search.stats.iteration < 8) return;
    Position& position = search.position;
    // Up to 48 moves of at most 5 characters and a blank each.
    char variation[VariationLimit * 6 + 1];
    int32_t length = 0;
    int32_t walked = 0;
    Variation& record = search.lastVariation;
    record.rootSide = position.sideToMove;
    while (walked < VariationLimit) {
        const std::optional<TTEntry> entry = ttProbe(position);
        if (!entry || isEndOfList(entry->move)) break;
        Move move = entry->move;
        // A table entry may hold the move of another position with the same
        // 48 key bits: only a move legal here is played.
        if (!isLegalMove(position, move)) break;
        record.moves[walked] = move;
        record.keys[walked] = position.hashKey;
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
    record.length = walked;

    int32_t shown = score;
    if (score > MateThreshold) {
        shown = 2 * score - 27234;
    } else if (score < -MateThreshold) {
        shown = 2 * score + 27232;
    }
    if (search.stopRequested == 0) {
        std::printf("%3d  %6d  %5d %8lld ", search.stats.iteration, shown, elapsedMs(search) / 10,
                    static_cast<long long>(searchNodeCount(search.stats)));
        std::fputs(variation, stdout);
        for (int32_t i = walked; i < 9; ++i) std::fputs("     ", stdout);
    } else {
        std::printf("\n\n");
        std::printf("tellics whisper %2d: ", search.stats.iteration);
        std::fputs(variation, stdout);
    }
    std::printf("\n");
    std::fflush(stdout);
    for (int32_t i = 0; i < walked; ++i) unmakeMove(position);
}

Move variationMoveFrom(const Variation& variation, HashKey key, Colour sideToMove) {
    for (int32_t i = 0; i < variation.length; ++i) {
        const Colour side = (i % 2 == 0) ? variation.rootSide : opponentOf(variation.rootSide);
        if (variation.keys[i] == key && side == sideToMove) return variation.moves[i];
    }
    return EndOfList;
}
