// The pawn table's storage and the filling of an entry.
#include "eval/pawn_table.h"

PawnTableEntry pawnTable[1 << PawnTableBits];

void fillPawnTableEntry(PawnTableEntry& entry, SquareSet whitePawns, SquareSet blackPawns) {
    using pawn_structure_detail::pawnShapeOf;
    entry.pawns[White] = whitePawns;
    entry.pawns[Black] = blackPawns;
    entry.shape[White] = pawnShapeOf<White>(whitePawns, blackPawns);
    entry.shape[Black] = pawnShapeOf<Black>(blackPawns, whitePawns);
    entry.score = entry.shape[White].score - entry.shape[Black].score;
}
