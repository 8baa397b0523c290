// From-scratch consistency checks of a position and of key changes.
#include "position/consistency.h"

#include <initializer_list>

#include "position/attack_tables.h"
#include "position/castling.h"
#include "position/hash_keys.h"
#include "position/make_move.h"

namespace {

// Recomputes a position's derived data from its board and colour sets and reports the first stored
// field that disagrees, as a text, or null when none does. The set checks come first because the
// later ones index tables by board kinds and look up attacks through the rotated occupancy sets. A
// single change is checked separately: the caller takes a snapshot before it, then passes that
// with the resulting position to the key and piece-square checks, which compare differences rather
// than absolute values.
const char* checkSets(const Position& position) {
    SquareSet expectedByType[7] = {};
    for (Square s = 0; s < 64; ++s) {
        const int32_t kind = position.board[s];
        if (kind < Empty || kind > King) return "board holds an unknown kind";
        expectedByType[kind] |= SquareSet{1} << s;
    }
    // Needs its own test, since the union compared next would look the same with a square in both
    // sets.
    if (position.byColour[White] & position.byColour[Black]) return "colour sets overlap";
    if ((position.byColour[White] | position.byColour[Black]) != ~expectedByType[Empty])
        return "board and colour sets disagree";
    for (PieceType t = Pawn; t <= King; ++t)
        if (position.byType[t] != expectedByType[t]) return "board and kind sets disagree";
    // Rebuilt with the same packings the slider look-ups use: a piece on a1 (square 0) must set
    // bit 32 of diagA and bit 0 of diagB.
    SquareSet rot90 = 0, diagA = 0, diagB = 0;
    for (SquareSet all = position.byColour[White] | position.byColour[Black]; all;) {
        Square s = popLowestSquare(all);
        rot90 |= SquareSet{1} << transposeSquare(s);
        diagA |= SquareSet{1} << diagAIndex[s];
        diagB |= SquareSet{1} << diagBIndex[s];
    }
    if (rot90 != position.occupiedRot90) return "occupiedRot90 wrong";
    if (diagA != position.occupiedDiagA) return "occupiedDiagA wrong";
    if (diagB != position.occupiedDiagB) return "occupiedDiagB wrong";
    for (Colour c = White; c <= Black; ++c) {
        const SquareSet kings = position.byType[King] & position.byColour[c];
        // Exactly one king must be established before lowestSquare can stand for the king's
        // square.
        if (countSquares(kings) != 1) return "not exactly one king of a colour";
        if (position.kingSquare[c] != lowestSquare(kings)) return "kingSquare wrong";
    }
    return nullptr;
}

// Recounts every piece's attack set with the current occupancy.
const char* checkAttackCounts(const Position& position) {
    int32_t counts[2][64] = {};
    for (Colour c = White; c <= Black; ++c)
        for (SquareSet pieces = position.byColour[c]; pieces;) {
            Square s = popLowestSquare(pieces);
            // A slider's set includes the first occupied square on each line whatever its colour,
            // so defended pieces of the same colour are counted too.
            for (SquareSet attacks = pieceAttacks(position, position.board[s], c, s); attacks;)
                ++counts[c][popLowestSquare(attacks)];
        }
    for (Colour c = White; c <= Black; ++c)
        for (Square s = 0; s < 64; ++s)
            if (counts[c][s] != attackCounts(position)[c][s]) return "attackCount wrong";
    return nullptr;
}

const char* checkMaterial(const Position& position) {
    int32_t sum[2] = {0, 0};
    for (Colour c = White; c <= Black; ++c)
        for (SquareSet pieces = position.byColour[c]; pieces;)
            sum[c] += pieceValue[position.board[popLowestSquare(pieces)]];
    // The stored totals may exceed the plain piece sums, but only by the same amount for both
    // colours, and that amount must be zero or NewGameMaterialOffset.
    const int32_t offset = position.material[White] - sum[White];
    if (position.material[Black] - sum[Black] != offset) return "material wrong";
    if (offset != 0 && offset != NewGameMaterialOffset) return "material wrong";
    return nullptr;
}

bool pieceOn(const Position& position, Square s, Colour colour, PieceType kind) {
    return position.board[s] == kind && (position.byColour[colour] >> s & 1);
}

const char* checkGameState(const Position& position) {
    if (position.sideToMove != White && position.sideToMove != Black) return "sideToMove wrong";
    if (position.ply < 1 || position.ply > HistoryCapacity) return "ply out of range";
    for (Colour c = White; c <= Black; ++c) {
        for (const CastlingSide side : {Queenside, Kingside}) {
            const uint8_t right = position.castleRights[castleRight(c, side)];
            const CastlingSquares& castling = castlingSquares[c][side];
            if (right > 1) return "castleRights wrong";
            // Checked one way only: king and rook at home without the right is accepted, as after
            // they moved and came back.
            if (right && (!pieceOn(position, castling.kingFrom, c, King) ||
                          !pieceOn(position, castling.rookFrom, c, Rook)))
                return "castling right without king and rook at home";
        }
    }
    const Square ep = position.epSquare;
    if (ep != NoSquare) {
        if (ep < 0 || ep > 63) return "epSquare out of range";
        if (position.board[ep] != Empty) return "epSquare occupied";
        // Ranks count from 0: after e7-e5 White is to move and the square is e6, rank 5; after
        // e2-e4 it is e3, rank 2.
        if (rankOf(ep) != (position.sideToMove == White ? 5 : 2)) return "epSquare on wrong rank";
    }
    return nullptr;
}

}  // namespace

const char* findInconsistency(const Position& position) {
    if (const char* fault = checkSets(position)) return fault;
    if (const char* fault = checkAttackCounts(position)) return fault;
    if (const char* fault = checkMaterial(position)) return fault;
    return checkGameState(position);
}

ChangeSnapshot takeChangeSnapshot(const Position& position) {
    ChangeSnapshot snapshot;
    for (Square s = 0; s < 64; ++s) {
        snapshot.kindOn[s] = static_cast<int8_t>(position.board[s]);
        // -1 marks an empty square; the key check relies on it to skip the piece key there.
        snapshot.colourOn[s] = (position.byColour[White] >> s & 1)   ? White
                               : (position.byColour[Black] >> s & 1) ? Black
                                                                     : -1;
    }
    for (int32_t i = 0; i < 4; ++i) snapshot.castleRights[i] = position.castleRights[i];
    snapshot.epSquare = position.epSquare;
    snapshot.hashKey = position.hashKey;
    snapshot.pstScore = position.pstScore;
    snapshot.pstFromScratch = pstScoreFromScratch(position);
    snapshot.totalMaterial = position.material[White] + position.material[Black];
    return snapshot;
}

const char* findKeyTransitionError(const ChangeSnapshot& before, const Position& after) {
    const ChangeSnapshot now = takeChangeSnapshot(after);
    HashKey expected = before.hashKey;
    for (Square s = 0; s < 64; ++s) {
        // Unchanged squares would cancel out under XOR. A knight going g1-f3 takes its g1 key out
        // and puts its f3 key in; on a capture the target square toggles both the old and the new
        // piece.
        if (before.colourOn[s] == now.colourOn[s] && before.kindOn[s] == now.kindOn[s]) continue;
        if (before.colourOn[s] >= 0) expected ^= pieceKey[before.colourOn[s]][before.kindOn[s]][s];
        if (now.colourOn[s] >= 0) expected ^= pieceKey[now.colourOn[s]][now.kindOn[s]][s];
    }
    // Both values index epKey, so they are checked first; NoSquare is itself a valid index, and
    // equal values before and after cancel.
    if (before.epSquare < 0 || before.epSquare > NoSquare || now.epSquare < 0 ||
        now.epSquare > NoSquare)
        return "epSquare out of range";
    expected ^= epKey[before.epSquare] ^ epKey[now.epSquare];
    for (int32_t i = 0; i < 4; ++i)
        if (before.castleRights[i] != now.castleRights[i]) expected ^= castleKey[i];
    return expected == after.hashKey ? nullptr : "hashKey wrong";
}

// Tells whether the phase is the same at both ends of a material range: from the smaller total
// less one piece's value up to the larger total. For a knight taking a rook from total M, that is
// M - rook - knight up to M.
bool pstTransitionCheckable(const ChangeSnapshot& before, const Position& after, Move move) {
    int32_t dip = pieceValue[movingKind(move)];
    if (movePromotion(move) != Empty) dip = pieceValue[movePromotion(move)];
    // Replaces the king's value, which movingKind gave above, with the rook's.
    if (isCastling(move)) dip = pieceValue[Rook];
    const int32_t materialAfter = after.material[White] + after.material[Black];
    const int32_t low =
        (before.totalMaterial < materialAfter ? before.totalMaterial : materialAfter) - dip;
    const int32_t high =
        before.totalMaterial > materialAfter ? before.totalMaterial : materialAfter;
    return phaseOfMaterial(low) == phaseOfMaterial(high);
}

const char* findPstTransitionError(const ChangeSnapshot& before, const Position& after, Move move) {
    // Null here means the change was not compared, not that the score was found right.
    if (!pstTransitionCheckable(before, after, move)) return nullptr;
    const int32_t change = after.pstScore - before.pstScore;
    // Only the changes must match, so a constant offset passes: a score going from 30 to 45 agrees
    // with sums going from 20 to 35.
    return change == pstScoreFromScratch(after) - before.pstFromScratch
               ? nullptr
               : "pstScore does not follow the piece-square sums";
}
