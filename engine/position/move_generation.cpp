// The five move generators, the legal-move list and the move validator.
#include "position/move_generation.h"

#include <initializer_list>

#include "position/attack_tables.h"
#include "position/castling.h"
#include "position/exchange.h"
#include "position/make_move.h"
#include "position/pawn_steps.h"
#include "position/piece_primitives.h"

namespace {

// One move per target square, ascending.
inline Move* emitTargets(Move* out, Square from, SquareSet targets, PieceType kind) {
    while (targets) *out++ = makeMoveValue(from, popLowestSquare(targets), kind);
    return out;
}

// Moves of every piece of one kind onto targets, pieces ascending.
template <typename AttacksOf>
inline Move* emitPieces(Move* out, SquareSet pieces, SquareSet targets, PieceType kind,
                        AttacksOf attacksOf) {
    while (pieces) {
        Square from = popLowestSquare(pieces);
        out = emitTargets(out, from, attacksOf(from) & targets, kind);
    }
    return out;
}

inline Move* emitBishops(const Position& position, Move* out, SquareSet own, SquareSet targets) {
    return emitPieces(out, own & position.byType[Bishop], targets, Bishop,
                      [&](Square s) { return bishopAttacks(position, s); });
}
inline Move* emitRooks(const Position& position, Move* out, SquareSet own, SquareSet targets) {
    return emitPieces(out, own & position.byType[Rook], targets, Rook,
                      [&](Square s) { return rookAttacks(position, s); });
}
inline Move* emitQueens(const Position& position, Move* out, SquareSet own, SquareSet targets) {
    return emitPieces(out, own & position.byType[Queen], targets, Queen, [&](Square s) {
        return bishopAttacks(position, s) | rookAttacks(position, s);
    });
}
inline Move* emitKnights(const Position& position, Move* out, SquareSet own, SquareSet targets) {
    return emitPieces(out, own & position.byType[Knight], targets, Knight,
                      [](Square s) { return knightAttack[s]; });
}

// Pawn moves shifted by a fixed square offset: each target square t comes
// from t - offset.
inline Move* emitPawnShift(Move* out, SquareSet targets, int32_t offset, PieceType promotion) {
    while (targets) {
        Square to = popLowestSquare(targets);
        *out++ = makeMoveValue(to - offset, to, Pawn, promotion);
    }
    return out;
}
inline Move* emitPawnCaptures(Move* out, SquareSet pawns, SquareSet targets,
                              const PawnDirections& d, PieceType promotion) {
    out = emitPawnShift(out, shiftSet(pawns, d.captureTowardA) & targets, d.captureTowardA,
                        promotion);
    return emitPawnShift(out, shiftSet(pawns, d.captureTowardH) & targets, d.captureTowardH,
                         promotion);
}

inline Move* pawnMoves(const Position& position, Move* out, SquareSet targetMask,
                       PieceType promotion) {
    const Colour stm = position.sideToMove;
    const PawnDirections d = pawnDirections(stm);
    const SquareSet pawns = position.byType[Pawn] & position.byColour[stm] & ~d.lastRank;
    const SquareSet empty = ~occupied(position);
    const SquareSet singles = shiftSet(pawns, d.step) & empty;
    out = emitPawnShift(out, singles & targetMask, d.step, promotion);
    const SquareSet doubles = shiftSet(singles & shiftSet(d.startRank, d.step), d.step) & empty;
    out = emitPawnShift(out, doubles & targetMask, 2 * d.step, promotion);
    return emitPawnCaptures(out, pawns, position.byColour[1 - stm] & targetMask, d, promotion);
}

inline int32_t closeList(MoveList list, Move* end) {
    *end |= EndOfList;
    return static_cast<int32_t>(end - list);
}

// raysThrough of the opponent at the square of an own piece, with the piece
// lifted from its colour, kind and rotated sets and put back exactly.
inline SquareSet raysThroughLifted(Position& position, Colour own, PieceType kind, Square s) {
    position.byColour[own] &= ~bit[s];
    position.byType[kind] &= ~bit[s];
    clearOccupied(position, s);
    const SquareSet rays = raysThrough(position, 1 - own, s);
    position.byColour[own] |= bit[s];
    position.byType[kind] |= bit[s];
    setOccupied(position, s);
    return rays;
}

// Squares the sliders of the opponent would reach past the own king if it
// were not there (the king is lifted from the sets and put back).
inline SquareSet raysBehindKing(Position& position) {
    const Colour stm = position.sideToMove;
    const Square king = position.kingSquare[stm];
    return raysThroughLifted(position, stm, King, king);
}

// True when the own piece on p may move: lifted from the sets, it would
// open no slider line of the opponent onto the own king.
inline bool passesPinTest(Position& position, Square p) {
    const Colour stm = position.sideToMove;
    const SquareSet rays = raysThroughLifted(position, stm, position.board[p], p);
    return (rays & bit[position.kingSquare[stm]]) == 0;
}

inline SquareSet checkersOf(const Position& position) {
    const Colour stm = position.sideToMove;
    return attackersOf(position, position.kingSquare[stm]) & position.byColour[1 - stm];
}

constexpr PieceType PromotionOrder[4] = {Queen, Knight, Rook, Bishop};

}  // namespace

int32_t generatePawnMoves(const Position& position, MoveList list, SquareSet targetMask,
                          PieceType promotionKind) {
    return closeList(list, pawnMoves(position, list, targetMask, promotionKind));
}

int32_t generateCaptures(const Position& position, MoveList list) {
    const Colour stm = position.sideToMove;
    const SquareSet own = position.byColour[stm];
    const SquareSet targets = position.byColour[1 - stm];
    const PawnDirections d = pawnDirections(stm);
    Move* out = list;
    out = emitBishops(position, out, own, targets);
    out = emitRooks(position, out, own, targets);
    out = emitQueens(position, out, own, targets);
    out = emitKnights(position, out, own, targets);
    const SquareSet pawns = position.byType[Pawn] & own & ~d.lastRank;
    // Only pawns one step from the last rank can promote.
    const bool promoting = (pawns & shiftSet(d.lastRank, -d.step)) != 0;
    if (promoting) out = pawnMoves(position, out, d.lastRank, Queen);
    SquareSet pawnTargets = targets;
    if (position.epSquare != NoSquare) pawnTargets |= bit[position.epSquare];
    out = emitPawnCaptures(out, pawns, pawnTargets & ~d.lastRank, d, Empty);
    if (promoting) {
        out = pawnMoves(position, out, d.lastRank, Knight);
        out = pawnMoves(position, out, d.lastRank, Rook);
        out = pawnMoves(position, out, d.lastRank, Bishop);
    }
    const Square king = position.kingSquare[stm];
    out = emitTargets(out, king, kingAttack[king] & targets, King);
    return closeList(list, out);
}

int32_t generateQuiets(const Position& position, MoveList list) {
    const Colour stm = position.sideToMove, opp = 1 - stm;
    const SquareSet own = position.byColour[stm];
    const SquareSet empty = ~occupied(position);
    const PawnDirections d = pawnDirections(stm);
    const int16_t* attacked = attackCounts(position)[opp];
    Move* out = list;
    out = emitBishops(position, out, own, empty);
    out = emitRooks(position, out, own, empty);
    out = emitQueens(position, out, own, empty);
    out = emitKnights(position, out, own, empty);
    out = pawnMoves(position, out, empty & ~d.lastRank, Empty);
    const Square king = position.kingSquare[stm];
    for (SquareSet steps = kingAttack[king] & empty; steps;) {
        Square to = popLowestSquare(steps);
        if (attacked[to] == 0) *out++ = makeMoveValue(king, to, King);
    }
    // Castling: the right implies king and rook on their home squares. The
    // squares between them must be empty, and the king's start, path and
    // goal safe.
    const Square home = castlingSquares[stm][Kingside].kingFrom;
    if (attacked[home] == 0) {
        for (const CastlingSide side : {Kingside, Queenside}) {
            if (castlingOpen(position, side, attacked))
                *out++ = makeMoveValue(home, castlingSquares[stm][side].kingTo, King);
        }
    }
    return closeList(list, out);
}

namespace {

// What both evasion lists start from: the pieces giving check and the
// squares the checking sliders would reach past the king.
struct CheckSituation {
    SquareSet checkers;
    SquareSet behindKing;
};

inline CheckSituation checkSituation(Position& position) {
    return {checkersOf(position), raysBehindKing(position)};
}

Move* evasionCaptures(Position& position, Move* out, const CheckSituation& check) {
    const Colour stm = position.sideToMove, opp = 1 - stm;
    const SquareSet own = position.byColour[stm];
    const Square king = position.kingSquare[stm];
    const SquareSet checkers = check.checkers;
    if (checkers && (checkers & (checkers - 1)) == 0) {
        const Square v = lowestSquare(checkers);
        const Square ep = position.epSquare;
        // The checker is the pawn that has just stepped past the en-passant square.
        // Only the capturing pawn is lifted for the pin test, so a capture that
        // uncovers a rank line through both pawns is still emitted; the
        // legality test after make rejects it, as for every generated move.
        if (ep != NoSquare && v == (stm == White ? ep - 1 : ep + 1)) {
            for (SquareSet pawns = attackersOf(position, ep) & own & position.byType[Pawn];
                 pawns;) {
                Square p = popLowestSquare(pawns);
                if (passesPinTest(position, p)) *out++ = makeMoveValue(p, ep, Pawn);
            }
        }
        const SquareSet defenders = attackersOf(position, v) & own;
        if ((bit[v] & (Rank1 | Rank8)) == 0) {
            for (SquareSet rest = defenders; rest;) {
                Square p = popLowestSquare(rest);
                if (passesPinTest(position, p)) *out++ = makeMoveValue(p, v, position.board[p]);
            }
        } else {
            for (SquareSet rest = defenders & ~position.byType[Pawn]; rest;) {
                Square p = popLowestSquare(rest);
                if (passesPinTest(position, p)) *out++ = makeMoveValue(p, v, position.board[p]);
            }
            for (SquareSet rest = defenders & position.byType[Pawn]; rest;) {
                Square p = popLowestSquare(rest);
                if (!passesPinTest(position, p)) continue;
                for (PieceType promotion : PromotionOrder)
                    *out++ = makeMoveValue(p, v, Pawn, promotion);
            }
        }
    }
    const int16_t* attacked = attackCounts(position)[opp];
    for (SquareSet targets = kingAttack[king] & position.byColour[opp] & ~check.behindKing;
         targets;) {
        Square to = popLowestSquare(targets);
        if (attacked[to] == 0) *out++ = makeMoveValue(king, to, King);
    }
    return out;
}

Move* evasionQuiets(const Position& position, Move* out, const CheckSituation& check) {
    const Colour stm = position.sideToMove, opp = 1 - stm;
    const SquareSet own = position.byColour[stm];
    const Square king = position.kingSquare[stm];
    const SquareSet checkers = check.checkers;
    const PawnDirections d = pawnDirections(stm);
    if (checkers && (checkers & (checkers - 1)) == 0) {
        const Square v = lowestSquare(checkers);
        const SquareSet block = between[king][v] & ~bit[v];
        if (block) {
            out = emitKnights(position, out, own, block);
            out = emitBishops(position, out, own, block);
            out = emitRooks(position, out, own, block);
            out = emitQueens(position, out, own, block);
            out = pawnMoves(position, out, block & ~d.lastRank, Empty);
            if (block & d.lastRank)
                for (PieceType promotion : PromotionOrder)
                    out = pawnMoves(position, out, block & d.lastRank, promotion);
        }
    }
    const int16_t* attacked = attackCounts(position)[opp];
    for (SquareSet steps = kingAttack[king] & ~occupied(position) & ~check.behindKing; steps;) {
        Square to = popLowestSquare(steps);
        if (attacked[to] == 0) *out++ = makeMoveValue(king, to, King);
    }
    return out;
}

}  // namespace

int32_t generateEvasionCaptures(Position& position, MoveList list) {
    return closeList(list, evasionCaptures(position, list, checkSituation(position)));
}

int32_t generateEvasionQuiets(Position& position, MoveList list) {
    return closeList(list, evasionQuiets(position, list, checkSituation(position)));
}

int32_t generateEvasions(Position& position, MoveList list) {
    // The check is worked out once for both lists (the pin tests of the
    // captures put every piece back exactly).
    const CheckSituation check = checkSituation(position);
    return closeList(list, evasionQuiets(position, evasionCaptures(position, list, check), check));
}

int32_t legalMoves(Position& position, MoveList list) {
    int32_t count = generateCaptures(position, list);
    sortCapturesBySee(position, list, 0);
    count += generateQuiets(position, list + count);
    int32_t kept = 0;
    // A move that cannot be made (the history is full) cannot be shown legal
    // and is left out.
    for (int32_t i = 0; i < count; ++i)
        if (leavesOwnKingSafe(position, list[i])) list[kept++] = list[i];
    return kept;
}

bool isGeneratedMove(Position& position, Move move) {
    if (isEndOfList(move)) return false;
    // A move onto an empty square that promotes nothing is looked for among
    // the quiet moves first, any other among the captures first; the other
    // list is only generated when the first does not hold it.
    Move moves[MoveListSlots + 2];
    const bool quietFirst = position.board[moveTo(move)] == Empty && movePromotion(move) == Empty;
    for (int32_t pass = 0; pass < 2; ++pass) {
        const bool quiets = (pass == 0) == quietFirst;
        const int32_t count =
            quiets ? generateQuiets(position, moves) : generateCaptures(position, moves);
        for (int32_t i = 0; i < count; ++i)
            if (moves[i] == move) return true;
    }
    return false;
}

bool isLegalMove(Position& position, Move move) {
    // Membership in legalMoves without building it: a generated move that
    // passes the same make-and-test check.
    return isGeneratedMove(position, move) && leavesOwnKingSafe(position, move);
}
