// Move ordering: the staged move picker each node draws its moves from (hash
// move, good captures, killers, history-ordered quiet moves, the other quiet
// moves, bad captures), the history and killer tables it reads, and the
// generator of the checks that shallow nodes search.
#pragma once

#include <cstdint>

#include "position/position.h"
#include "position/types.h"

// Search plies that own a move list and killer slots (0..63).
constexpr int32_t MaxSearchPly = 64;
// Slots of one per-ply move list: the generators close a list by writing the
// end marker after the last move, so a full list needs one slot more than
// the moves it holds.
constexpr int32_t PickerListSlots = MoveListSlots + 2;

// Picker modes; the value is the first phase code of the mode.
enum PickerMode : int32_t {
    Quiescence = 30,
    Full = 40,
    Shallow = 50,
    Evasions = 60,
};

// Quiet moves handed out early (killers and history) before the rest come
// in generated order.
constexpr int32_t OrderedQuietMoves = 7;

struct MovePicker {
    int32_t phase;
    int32_t quietIndex;  // in mode Quiescence the capture threshold
    int32_t captureIndex;
    int32_t quietCount;         // quiet moves (evasions in mode Evasions)
    int32_t captureCount;       // captures kept by the exchange sorter
    int32_t capturesGenerated;  // all captures, kept or not
    Move hashMove;              // EndOfList bit for none
    int32_t quietsHandedOut;    // quiet moves given out by killers and history
    // The quiet moves the history hands out, best first: their list index
    // and history score.
    int32_t historyCount;
    int32_t historyNext;
    int32_t historyIndex[OrderedQuietMoves];
    int32_t historyScore[OrderedQuietMoves];
    // The node's move list (its ply's list of the thread's pickerMoves),
    // looked up once at the start.
    Move* list;
};

// The history, killer and move-list tables belong to the search thread that
// uses them: every thread has its own (thread_local, constant-initialised,
// so that a look-up needs no initialisation check).
//
// [side to move][attack balance + 12][from][to]. Written only through
// rememberGoodMove, setHistoryCounter and the clearing and ageing below (a
// direct write of 0 is harmless), so that historyRowsInUse stays true.
extern constinit thread_local int32_t historyTable[2][25][64][64];
// [side to move][attack balance + 12]: the from-squares whose row of
// historyTable may hold a counter above 0; every other row is all 0. Ageing
// walks only these rows.
extern constinit thread_local SquareSet historyRowsInUse[2][25];

// Sets one history counter (value >= 0) and keeps its row marked in use.
void setHistoryCounter(Colour side, int32_t balance, Square from, Square to, int32_t value);

struct KillerSlot {
    Move move;        // EndOfList bit when empty
    int32_t balance;  // attack balance + 12 of its destination when stored
};
// [side to move][search ply][first, second]
extern constinit thread_local KillerSlot killerMoves[2][MaxSearchPly][2];

// Per-ply move lists.
extern constinit thread_local Move pickerMoves[MaxSearchPly][PickerListSlots];

// Attack balance of a square (white count minus black count) plus 12, held
// to the table range 0..24: a difference beyond 12 (possible only with many
// promoted pieces) counts as 12, instead of indexing past the history and
// killer tables.
inline int32_t balanceIndex(const Position& position, Square s) {
    int32_t balance = attackCounts(position)[White][s] - attackCounts(position)[Black][s] + 12;
    return balance < 0 ? 0 : (balance > 24 ? 24 : balance);
}

// Starts a picker on the search's position for the node at ply. Evasions and
// Quiescence generate at once (the evasion count lands in quietCount, the
// kept captures in captureCount); threshold is used by Quiescence only.
void startPicker(MovePicker& picker, Position& position, PickerMode mode, Move hashMove,
                 int32_t ply, int32_t threshold = 0);

// The next move of the node at ply, or false when the picker is exhausted.
bool nextMove(MovePicker& picker, Position& position, int32_t ply, Move& move);

// History and killer update for a quiet best move of the position's side
// to move at ply; plies is the node's depth in whole plies (>= 0).
void rememberGoodMove(const Position& position, Move move, int32_t plies, int32_t ply);

// Queen, rook and bishop contact checks and safe knight checks of the side
// to move onto empty squares; returns the count and closes the list.
int32_t checkingMoves(const Position& position, MoveList list);

// Zeroes the history and empties every killer slot (run at every new game
// and setup through the position layer's clearSearchTables).
void clearHistoryAndKillers();
// Divides every history counter by 8 (after each search); a row that
// becomes all 0 is no longer marked in use.
void ageHistory();
