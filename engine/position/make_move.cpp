// Making and unmaking moves and null moves on a position, and the
// from-scratch piece-square score.
#include "position/make_move.h"

#include <cassert>
#include <cstddef>
#include <cstring>

#include "position/castling.h"
#include "position/consistency.h"
#include "position/hash_keys.h"
#include "position/piece_primitives.h"
#include "position/piece_square_tables.h"

// makeMove saves the sets byColour through byType as one block.
static_assert(offsetof(Position, byType) + sizeof(Position::byType) -
                  offsetof(Position, byColour) ==
              sizeof(UndoRecord::sets));

namespace {

// The castling whose king goes to the square.
inline const CastlingSquares& castlingOf(Colour colour, Square kingTo) {
    const CastlingSquares& kingside = castlingSquares[colour][Kingside];
    return kingTo == kingside.kingTo ? kingside : castlingSquares[colour][Queenside];
}

// Clears a castling right, XORing its key only when it was still held.
inline void dropCastleRight(Position& position, int32_t right) {
    if (position.castleRights[right]) {
        position.castleRights[right] = 0;
        position.hashKey ^= castleKey[right];
    }
}

#ifndef NDEBUG
void assertConsistentAfter(const ChangeSnapshot& before, const Position& position) {
    assert(findInconsistency(position) == nullptr);
    assert(findKeyTransitionError(before, position) == nullptr);
    (void)before;
    (void)position;
}
// After a make the piece-square score is checked as well.
void assertConsistentAfterMove(const ChangeSnapshot& before, const Position& position, Move move) {
    assertConsistentAfter(before, position);
    assert(findPstTransitionError(before, position, move) == nullptr);
    (void)move;
}
#endif

// makeMove for a moving kind known at compile time, so that the attack
// look-ups and the kind's own rules (en passant and promotion, castling,
// the rook's rights) are chosen by the compiler. Each kind is a function of
// its own, so that makeMove only dispatches (one of them inlined there would
// give makeMove its large frame for every kind).
template <PieceType kind>
[[gnu::noinline]] int32_t makeMoveOfKind(Position& position, Move move) {
    const Colour stm = position.sideToMove, opp = 1 - stm;
    const Square from = moveFrom(move), to = moveTo(move);
    const int32_t ply = position.ply;
    UndoRecord& undo = position.undo[ply];
    std::memcpy(undo.sets, position.byColour, sizeof undo.sets);
    undo.material[White] = position.material[White];
    undo.material[Black] = position.material[Black];
    std::memcpy(undo.castleRights, position.castleRights, sizeof undo.castleRights);
    undo.pstScore = position.pstScore;
    undo.epSquare = position.epSquare;
    undo.hashKey = position.hashKey;
    // The counts are updated in a new table one level up: an ordinary move
    // fills it as it goes, the others copy the current one first.
    const int32_t level = position.countLevel;
    position.countLevel = level + 1;
    auto copyCounts = [&] {
        std::memcpy(position.attackCountStack[level + 1], position.attackCountStack[level],
                    sizeof(AttackCounts));
    };

    // En passant: bring the captured pawn onto the to-square first, so that
    // the capture proceeds as an ordinary one.
    const bool enPassant = kind == Pawn && to == position.epSquare;
    if (enPassant) {
        copyCounts();
        Square pawnSquare = stm == White ? to - 1 : to + 1;
        movePieceOfKind<true, true, Pawn>(position, opp, Pawn, pawnSquare, to);
    }
    const PieceType captured = position.board[to];
    undo.captured = captured;
    if (captured == Empty) {
        movePieceOfKind<true, true, kind, true>(position, stm, kind, from, to);
    } else {
        if (!enPassant) copyCounts();
        // The mover's attacks from the from-square are counted down only
        // where it does not attack from the to-square as well.
        const SquareSet before = liftPieceWith<true, true>(position, stm, kind, from);
        position.fromAttacks[ply] = before;
        SquareSet attacks;
        replacePieceWith<true, true>(position, attacks, opp, captured, stm, kind, to, before);
        position.gainedAttacks[ply] = attacks & ~before;
    }
    if constexpr (kind == Pawn) {
        const PieceType promotion = movePromotion(move);
        if (promotion != Empty) {
            SquareSet attacks;
            removePieceWith<true, true>(position, attacks, stm, Pawn, to);
            addPieceWith<true, true>(position, attacks, stm, promotion, to);
            position.gainedAttacks[ply] = attacks & ~position.fromAttacks[ply];
        }
    }
    position.hashKey ^= epKey[position.epSquare];
    position.epSquare = NoSquare;

    // A rook captured on its corner takes the opponent's right with it. While
    // the right is held the opponent's king is on its home square, so these
    // squares are h1/a1 or h8/a8.
    if (captured != Empty) {
        if (to == castlingSquares[opp][Kingside].rookFrom)
            dropCastleRight(position, castleRight(opp, Kingside));
        if (to == castlingSquares[opp][Queenside].rookFrom)
            dropCastleRight(position, castleRight(opp, Queenside));
    }

    if constexpr (kind == King) {
        if (isCastling(move)) {
            const CastlingSquares& castling = castlingOf(stm, to);
            movePieceOfKind<true, true, Rook>(position, stm, Rook, castling.rookFrom,
                                              castling.rookTo);
        }
        dropCastleRight(position, castleRight(stm, Kingside));
        dropCastleRight(position, castleRight(stm, Queenside));
        position.kingSquare[stm] = to;
    } else if constexpr (kind == Rook) {
        if (from == castlingSquares[stm][Queenside].rookFrom)
            dropCastleRight(position, castleRight(stm, Queenside));
        if (from == castlingSquares[stm][Kingside].rookFrom)
            dropCastleRight(position, castleRight(stm, Kingside));
    } else if constexpr (kind == Pawn) {
        if (to == from + 2)
            position.epSquare = to - 1;
        else if (to == from - 2)
            position.epSquare = to + 1;
    }
    position.hashKey ^= epKey[position.epSquare];
    position.sideToMove = opp;
    position.movesPlayed[ply] = move;
    position.ply = ply + 1;
    return 0;
}

// The makes by moving kind, so that makeMove jumps straight into the one it
// needs and that one returns to makeMove's caller.
using MakeOfKind = int32_t (*)(Position&, Move);
constexpr MakeOfKind makeOfKind[8] = {
    makeMoveOfKind<King>,   makeMoveOfKind<Pawn>,  makeMoveOfKind<Rook>, makeMoveOfKind<Knight>,
    makeMoveOfKind<Bishop>, makeMoveOfKind<Queen>, makeMoveOfKind<King>, makeMoveOfKind<King>};

}  // namespace

int32_t makeMove(Position& position, Move move) {
    if (position.ply >= HistoryCapacity) return -1;
#ifndef NDEBUG
    const ChangeSnapshot before = takeChangeSnapshot(position);
    makeOfKind[movingKind(move)](position, move);
    assertConsistentAfterMove(before, position, move);
    return 0;
#else
    return makeOfKind[movingKind(move)](position, move);
#endif
}

void unmakeMove(Position& position) {
#ifndef NDEBUG
    const ChangeSnapshot before = takeChangeSnapshot(position);
#endif
    const int32_t ply = --position.ply;
    --position.countLevel;
    const Colour stm = 1 - position.sideToMove;
    position.sideToMove = stm;
    const Move move = position.movesPlayed[ply];
    const Square from = moveFrom(move), to = moveTo(move);
    const PieceType kind = movingKind(move);
    const UndoRecord& undo = position.undo[ply];

    // The sets and the scalars come back from the record; only the squares
    // the move touched are put back on the board.
    std::memcpy(position.byColour, undo.sets, sizeof undo.sets);
    position.material[White] = undo.material[White];
    position.material[Black] = undo.material[Black];
    std::memcpy(position.castleRights, undo.castleRights, sizeof position.castleRights);
    position.pstScore = undo.pstScore;
    position.epSquare = undo.epSquare;
    position.hashKey = undo.hashKey;
    position.board[from] = kind;
    // The to-square is seldom the en-passant square, so that test comes
    // first: the kind taken is far harder to foretell.
    if (to == undo.epSquare && undo.captured == Pawn) {
        // En passant: the captured pawn stood beside the to-square.
        position.board[to] = Empty;
        position.board[stm == White ? to - 1 : to + 1] = Pawn;
    } else {
        position.board[to] = undo.captured;
    }
    if (kind == King) {
        if (isCastling(move)) {
            const CastlingSquares& castling = castlingOf(stm, to);
            position.board[castling.rookTo] = Empty;
            position.board[castling.rookFrom] = Rook;
        }
        position.kingSquare[stm] = from;
    }
#ifndef NDEBUG
    assertConsistentAfter(before, position);
#endif
}

int32_t makeNullMove(Position& position) {
    if (position.ply >= HistoryCapacity) return -1;
#ifndef NDEBUG
    const ChangeSnapshot before = takeChangeSnapshot(position);
#endif
    const int32_t ply = position.ply;
    position.undo[ply].epSquare = position.epSquare;
    position.undo[ply].captured = Empty;
    position.hashKey = keyAfterNullMove(position);
    position.epSquare = NoSquare;
    position.gainedAttacks[ply] = 0;
    position.fromAttacks[ply] = 0;
    position.movesPlayed[ply] = NullMove;
    position.ply = ply + 1;
    position.sideToMove = 1 - position.sideToMove;
#ifndef NDEBUG
    assertConsistentAfterMove(before, position, NullMove);
#endif
    return 0;
}

void unmakeNullMove(Position& position) {
#ifndef NDEBUG
    const ChangeSnapshot before = takeChangeSnapshot(position);
#endif
    const int32_t ply = --position.ply;
    position.sideToMove = 1 - position.sideToMove;
    position.hashKey ^= epKey[position.epSquare];
    position.epSquare = position.undo[ply].epSquare;
    position.hashKey ^= epKey[position.epSquare];
#ifndef NDEBUG
    assertConsistentAfter(before, position);
#endif
}

int32_t passTurn(Position& position) {
    const HashKey key = position.hashKey;
    if (makeNullMove(position) != 0) return -1;
    position.undo[position.ply - 1].hashKey = key;
    return 0;
}

int32_t pstScoreFromScratch(const Position& position) {
    const int32_t phase = gamePhase(position);
    int32_t score = 0;
    for (SquareSet pieces = position.byColour[White]; pieces;) {
        Square s = popLowestSquare(pieces);
        score += pst(phase, White, position.board[s], s);
    }
    for (SquareSet pieces = position.byColour[Black]; pieces;) {
        Square s = popLowestSquare(pieces);
        score -= pst(phase, Black, position.board[s], s);
    }
    return score;
}

void recomputePstScore(Position& position) {
    position.pstScore = pstScoreFromScratch(position);
}
