// The root moves' searches of an iteration.
#include "search/root_search.h"

#include <algorithm>
#include <cstdlib>

#include "position/make_move.h"
#include "search/alpha_beta.h"

namespace {

// A root move (already made) that reached edge in its null-window test:
// raises the edge step by step (E + |E| + 50) and searches up to it, the
// child's bound of that test as the other end, until the score stays below.
// Returns that score.
int32_t searchAboveEdge(Search& search, int32_t bias, int32_t edge, int32_t childBound,
                        int32_t depth) {
    int32_t score;
    do {
        edge = edge + std::abs(edge) + 50;
        score =
            bias - alphaBeta(search, std::max(bias - edge, -SearchInfinity), childBound, depth, 1);
    } while (!(score < edge));
    return score;
}

}  // namespace

int32_t searchFirstMove(Search& search, const RootMove& first, int32_t u, int32_t depth) {
    Position& position = search.position;
    const int32_t bias = first.rootBias;
    makeMove(position, first.move);
    const int32_t childBound = alphaBeta(search, bias - u, bias - u + 1, depth, 1);
    int32_t score = bias - childBound;
    if (score >= u) {
        score = searchAboveEdge(search, bias, u, childBound, depth);
    } else {
        int32_t edge = u - 1;
        do {
            edge = edge - std::abs(edge) - 50;
            score = bias -
                    alphaBeta(search, childBound, std::min(bias - edge, SearchInfinity), depth, 1);
        } while (!(score > edge));
    }
    unmakeMove(position);
    return search.stopRequested ? -SearchInfinity : score;
}

int32_t searchLaterRootMove(Search& search, const RootMove& candidate, int32_t u, int32_t depth,
                            void (*announce)(Search&, const RootMove&, int32_t edge)) {
    Position& position = search.position;
    const int32_t bias = candidate.rootBias;
    makeMove(position, candidate.move);
    const int32_t childBound = alphaBeta(search, bias - (u + 1), bias - u, depth, 1);
    int32_t score = bias - childBound;
    if (search.stopRequested) {
        score = -SearchInfinity;
    } else if (score >= u + 1) {
        // Better than the best so far: find out by how much.
        if (announce != nullptr) announce(search, candidate, u + 1);
        const int32_t widened = searchAboveEdge(search, bias, u + 1, childBound, depth);
        if (!search.stopRequested) score = widened;
    }
    unmakeMove(position);
    return score;
}
