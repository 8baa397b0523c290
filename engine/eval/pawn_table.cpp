// The pawn table's storage and the filling of an entry.
#include "eval/pawn_table.h"

#include "eval/pawn_shape.h"
#include "platform/processor_dispatch.h"
#include "position/pawn_steps.h"

constinit thread_local PawnTableEntry pawnTable[1 << PawnTableBits]{};

WITH_POPCOUNT_CLONES void fillPawnTableEntry(PawnTableEntry& entry, SquareSet whitePawns,
                                             SquareSet blackPawns) {
    using pawn_structure_detail::PawnShape;
    using pawn_structure_detail::pawnShapeOf;
    const PawnShape white = pawnShapeOf<White>(whitePawns, blackPawns);
    const PawnShape black = pawnShapeOf<Black>(blackPawns, whitePawns);
    entry.pawns[White] = whitePawns;
    entry.pawns[Black] = blackPawns;
    entry.passed[White] = white.passed & ~Rank1;
    entry.passed[Black] = black.passed & ~Rank8;
    entry.weak[White] = white.weak;
    entry.weak[Black] = black.weak;
    entry.score =
        (white.score - 4 * countSquares(white.weak)) - (black.score - 4 * countSquares(black.weak));
    fillKingShelter<White>(entry.shelter[White], whitePawns);
    fillKingShelter<Black>(entry.shelter[Black], blackPawns);
}

void startPawnTable() {
    fillPawnTableEntry(pawnTable[0], 0, 0);
    for (PawnTableEntry& entry : pawnTable) entry = pawnTable[0];
}

namespace {

// The program's first thread starts its table before main. This reads none
// of the tables built at start-up: the entry of two empty sets needs none.
const bool mainPawnTableStarted = (startPawnTable(), true);

}  // namespace
