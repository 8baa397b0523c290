// The search's entry points for the driver: think (the move to play, also
// the analysis search: in analysis think runs without a time limit and its
// move is never played), ponder (thinking on the opponent's time), the search
// report and the status line, with the record that holds one search's inputs
// and working state.
//
// The search is handed everything it reads: the game position to copy, the
// limits of this run, a stop request and an input hook. It never reaches the
// driver; the driver decides what an input line that arrives meanwhile does.
#pragma once

#include <atomic>
#include <cstdint>

#include "position/position.h"
#include "position/types.h"

// Iterations (of think and of ponder) run from 1 while below this.
constexpr int32_t IterationLimit = 48;

enum class SearchMode : int32_t {
    Think,    // choose the engine's move under the time control
    Ponder,   // think on the opponent's time
    Analyse,  // no time limit, no mate stop; the move is never played
};

// The time control and settings of one search, as the commands left them.
struct SearchLimits {
    SearchMode mode = SearchMode::Think;
    int32_t depthLimit = 0;        // "sd"; 0 = no limit
    int32_t secondsPerMove = 0;    // "st"; 0 = not in use
    int32_t movesPerControl = 64;  // 64 stands for a level without a move count
    int32_t baseTimeMs = 0;        // base time of the level
    int32_t incrementMs = 0;       // increment per move
    int32_t clockMs[2] = {0, 0};   // remaining clocks by colour
    // The game's ply counter at the root (1 at its first position): the
    // moves the engine has made in the current time control follow from it.
    int32_t gamePly = 1;
    // Milliseconds each move has lately cost the clock beyond the engine's
    // own search, as the interface's clock showed it (0: not known).
    int32_t moveOverheadMs = 0;
    Colour engineSide = Black;  // whose clock sets the allotment
    double lastMoveTime = 0.0;  // nowMs of the last move: time counts from here
    int32_t ratingDiff = 0;     // engine minus opponent rating; draws score a fifth
    // Opening-book use for the root's book step: 0 off, 1 book, 2 learn.
    int32_t bookMode = 0;
    // "nps": a search for the engine's move counts this many nodes as a
    // second instead of the wall clock; 0 = the wall clock.
    int32_t nodesPerSecond = 0;
};

struct SearchStats {
    // Nodes entered by alphaBeta. 64 bits: a long analysis passes 2^31 nodes
    // within minutes, and the count is printed in full.
    int64_t nodeCount = 0;
    int32_t tbProbes = 0;       // tablebase probes tried
    int32_t tbHits = 0;         // tablebase probes that found the position
    int32_t rootMoveCount = 0;  // root moves of the current search
    int32_t rootMoveIndex = 0;  // the root move being searched
    int32_t iteration = 0;      // current iteration (1..47)
    int32_t searchStartMs = 0;  // nowMs when the search began
};

// The driver's input hook: executes the input lines that have arrived (a
// line that must wait for the search to end is held back after the hook has
// requested the stop). Returns 1 when a line arrived, else 0.
struct InputHook {
    int32_t (*poll)(void* context) = nullptr;
    void* context = nullptr;
    // Waits up to the milliseconds given, less when a line arrives; null
    // for a fixed pause.
    void (*wait)(int timeoutMs) = nullptr;
};

// Moves of a principal variation at most.
constexpr int32_t VariationLimit = 48;

// The principal variation of the last thinking line, with the key and the
// side to move of the position before each of its moves, so that a later
// game position can be found in it (the key has no side-to-move part).
struct Variation {
    int32_t length = 0;
    Colour rootSide = White;  // to move before the first move
    Move moves[VariationLimit];
    HashKey keys[VariationLimit];
};

// The variation's move from the position of key and side to move: the move
// after the first of its positions that matches, or EndOfList.
Move variationMoveFrom(const Variation& variation, HashKey key, Colour sideToMove);

// One search's inputs and working state. The driver owns one and hands it to
// every search; between searches it keeps the last statistics (for the
// status line) and the position the last search ended on.
struct Search {
    Position position;  // the search's own copy of the game
    SearchLimits limits;
    SearchStats stats;
    double timeAllotted = 0.0;  // milliseconds this search may use
    // Set by the driver (a command that ends the search), by the time check
    // and by the search itself; cleared at the start of every search. A
    // helper thread's is set by the play thread.
    std::atomic<int32_t> stopRequested{0};
    int32_t pollCounter = 0;  // nodes since the last input poll
    InputHook input;
    // Set while helpers search beside it (and in the helpers): the deeper
    // full nodes mark the moves they search and leave the moves another
    // thread is on for later (search/busy_moves.h). Alone, a search does
    // neither.
    bool sharesMoves = false;
    // Kept from thinking line to thinking line, and between searches.
    Variation lastVariation;
};

struct SearchResult {
    Move move = EndOfList;  // EndOfList bit: no move
    int32_t score = 0;      // score of the move for the side to move
    bool searched = false;  // the root was searched (not a lone or missing move)
};

// Asks the running search (if any) to end as soon as possible.
inline void requestStop(Search& search) {
    search.stopRequested = 1;
}

// The time check and the input hook, as the node search and the waits run
// them.
void pollSearchInput(Search& search);

// The milliseconds the search for the engine's move has used against its
// allotment: since the last move, or its nodes (on all its threads) under
// "nps".
double usedTimeMs(const Search& search);

// Chooses a move in game under limits: the best move found, with its score.
// Prints thinking lines (from iteration 8) but no report. A lone legal move
// is returned at once without a search (not in analysis).
SearchResult think(Search& search, const Position& game, const SearchLimits& limits);

// The search report after a think that searched: in ICS mode the whispered variation, then
// the found move, its score, depth, nodes and time.
void printSearchReport(Search& search, const SearchResult& result, bool icsMode);

// The ply marker of a decided game after a search that ended with score: a
// score above 200 marks the game's ply, one below -200 minus that ply. A
// marker already set, or a search without an allotment, keeps it.
int32_t decisivePlyAfter(int32_t decisivePly, const Search& search, int32_t score, int32_t ply);

// Prints the thinking line for score: iteration, score, time, nodes and the
// principal variation read from the transposition table.
void printThinking(Search& search, int32_t score);

// Searches all legal replies of the opponent (the side to move in game) by
// iterative deepening until the stop request. True when it ran through all
// iterations: the position is then pondered out and needs no second series.
bool ponder(Search& search, const Position& game, const SearchLimits& limits);

// Prints "stat01: ..." from the last or current search.
void statusLine(const SearchStats& stats);
