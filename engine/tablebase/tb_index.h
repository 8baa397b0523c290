// The position index family: the entry number of a position in the table of
// its material class and side to move. Every class and side follows one
// scheme (board symmetry, a numbered king pair, the side to move's men on
// the squares where they may stand, the other side's men as further
// mixed-radix digits); the tables the scheme needs are built once by
// buildIndexTables and each class is described by data, not by code of its
// own.
#pragma once

#include <cstdint>

#include "tablebase/tb_classes.h"

// Tablebase squares: a1 = 0, b1 = 1, ..., h1 = 7, a2 = 8, ..., h8 = 63
// (rank * 8 + file). The engine's squares are file * 8 + rank.
inline constexpr int32_t tbSquare(int32_t engineSquare) {
    return (engineSquare & 7) * 8 + (engineSquare >> 3);
}

// The men of one side: count[kind] men of each kind (TbPawn..TbQueen, at
// most three) on square[kind][0..count-1], in tablebase squares, in any
// order, and the king's square.
struct PieceLists {
    int32_t count[TbKinds];
    int32_t square[TbKinds][3];
    int32_t king;
};

// What tbIndex answers for a position it cannot number (kings next to each
// other or on one square, a man on a square where it would give check by
// contact or stand on a king, a pawn on the first or last rank).
constexpr uint32_t NoTbIndex = 0xFFFFFFFFu;

// Side to move as the index functions and the files see it: the strong side
// of the class (the men listed first in its signature, the ".nbw" file) or
// the other side (the ".nbb" file).
constexpr int32_t StrongToMove = 0;
constexpr int32_t WeakToMove = 1;

// Builds the enumeration tables, both king-pair numberings and the offset
// arrays. The first call does the work, later calls return at once. An
// allocation failure prints a "***" message and ends the program.
void buildIndexTables();

// The entry number of a position of class id (1..178) with sideToMove
// (StrongToMove or WeakToMove) to move; strong holds the strong side's men
// whatever its colour, weak the other side's. invert is set when the strong
// side is Black on the board (it matters to classes with pawns only: their
// tables see the strong side's pawns moving up the board). The counts of
// the lists must be the class's. Positions of a OneFile class with the weak
// side to move get the entry of the colour-exchanged position with the
// strong side to move. Returns a number below tbIndexRange, or NoTbIndex.
uint32_t tbIndex(int32_t id, int32_t sideToMove, const PieceLists& strong, const PieceLists& weak,
                 bool invert);

// One more than the largest entry number tbIndex can give for the class and
// side to move. It equals the class's expectedEntries, except where the
// files leave out trailing entries that only illegal positions use (range
// larger) and where files with pawns on both sides add an en-passant region
// after the normal range, which the engine never reads (range smaller).
uint32_t tbIndexRange(int32_t id, int32_t sideToMove);
