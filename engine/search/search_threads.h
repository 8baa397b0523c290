// The helper threads of a parallel search. The play thread runs the search
// as it always has; with more than one thread wanted, helpers search the
// same root at the same time, each on its own copy of the position with its
// own history, killer and pawn tables (kept from search to search until a
// new game, as the play thread keeps its own), sharing the transposition
// table (what one thread finds there, the others meet as table hits) and
// the marks of the moves being searched (search/busy_moves.h), so that the
// threads spread over the moves of a node. Half of the helpers search every
// iteration one ply deeper than the others. The play
// thread alone polls input, keeps the time, prints and chooses the move. A
// helper thread is made once and waits between searches; none searches
// beyond the search that started it.
#pragma once

#include <cstdint>

#include "search/search.h"

// Processors of the machine (at least 1).
int32_t processorCount();

// Threads a search runs on, the play thread included (1 to
// processorCount(); the caller clamps). Takes effect at the next search.
void setSearchThreads(int32_t count);
int32_t searchThreads();

// Starts the helpers on the root of the play thread's search (its position
// and limits as they are now), at the iteration and from the score the play
// thread starts with (a search that takes up a table hint starts deep), and
// has that search share out the moves of its deeper nodes with them.
// Nothing with one thread.
void startHelpers(Search& main, int32_t firstIteration = 1, int32_t startScore = -30000);

// Stops the running helpers and waits until every one has ended; nothing
// when none runs. Their node counts stay readable until the next start.
void stopHelpers();

// Nodes searched by the helpers of the running or the last search.
int64_t helperNodeCount();

// Nodes of a search on all its threads.
inline int64_t searchNodeCount(const SearchStats& stats) {
    return stats.nodeCount + helperNodeCount();
}
