// Static evaluation: material, piece-square score, pawn structure, centre
// control and king safety, added up from white's point of view and returned
// for the side to move.
#include "eval/evaluate.h"

#include "eval/centre_control.h"
#include "eval/king_safety.h"
#include "eval/pawn_structure.h"
#include "eval/pawn_table.h"
#include "platform/processor_dispatch.h"
#include "position/position.h"

namespace {

// A king's safety is weighed by the material the opponent still has: 12 with
// a full army after a new game, 2 just above the 1600 below which the term is
// not computed at all.
inline int32_t kingSafetyWeight(int32_t opponentMaterial) {
    return (opponentMaterial - 1200) / 200;
}

}  // namespace

WITH_POPCOUNT_CLONES int32_t evaluate(const Position& position) {
    // The pawn structure first: its table probe may call out to fill an
    // entry, and nothing else is held across that call yet.
    const PawnTableEntry& pawnEntry = pawnTableEntry(position);
    const int32_t pawns = pawnStructure(position, pawnEntry);
    const int32_t whiteMaterial = position.material[White];
    const int32_t blackMaterial = position.material[Black];
    const int32_t whiteCentre = centreControl(position, White);
    const int32_t blackCentre = centreControl(position, Black);

    const int32_t whiteKing = whiteKingSafety(position, blackCentre, pawnEntry.shelter[White]);
    const int32_t blackKing = blackKingSafety(position, whiteCentre, pawnEntry.shelter[Black]);

    const int32_t total = (whiteMaterial - blackMaterial) + position.pstScore + pawns +
                          2 * (whiteCentre - blackCentre) +
                          kingSafetyWeight(blackMaterial) * whiteKing +
                          kingSafetyWeight(whiteMaterial) * blackKing;
    return position.sideToMove == White ? total : -total;
}
