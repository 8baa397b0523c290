// The steps of one iteration over the root moves, for the play thread's
// search and its helpers alike: the first move around the score of the
// iteration before (an aspiration scheme), every later one with a null
// window against the best score so far and, when it beats that, again above
// it. Running the same steps, the helpers store what the play thread's
// windows ask for.
#pragma once

#include <cstdint>

#include "position/types.h"
#include "search/search.h"

struct RootMove {
    Move move;
    int32_t rootBias;  // book weight (book value / 4); 0 without a book
    int32_t score;     // rootBias minus the child's score, last iteration
};

// Searches the first root move around the previous score u: a null-window
// test, then windows widened step by step in the direction it failed until
// the score lands inside. Returns the move's score (-SearchInfinity when
// the search was stopped).
int32_t searchFirstMove(Search& search, const RootMove& first, int32_t u, int32_t depth);

// Searches a later root move against the best score so far u: a null-window
// test, and when the move beats u, the search above it (announce, when not
// null, is told first, with the edge it beat). Returns the move's score:
// -SearchInfinity when the search was stopped during the test, the test's
// score when it was stopped above it.
int32_t searchLaterRootMove(Search& search, const RootMove& candidate, int32_t u, int32_t depth,
                            void (*announce)(Search&, const RootMove&, int32_t edge));
