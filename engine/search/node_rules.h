// The rules a search node applies to the move that led to it: the
// repetition and fifty-move test, the extensions and the no-threat
// reduction test. Inline: every node runs them.
#pragma once

#include <cstdint>

#include "position/attack_tables.h"
#include "position/position.h"
#include "position/types.h"

// Depth is counted in quarter plies.
constexpr int32_t OnePly = 4;

// A capture or a pawn move: nothing before it can repeat.
inline bool irreversibleMove(const Position& position, int32_t index) {
    return position.undo[index].captured != 0 || movingKind(position.movesPlayed[index]) == Pawn;
}

// The squares in front of the pawn that just moved are all empty and none is
// attacked more often by the side to move than by the pawn's side.
inline bool pawnPathIsFree(const Position& position, Square pawnSquare, Colour pawnSide) {
    const int16_t* attackers = attackCounts(position)[opponentOf(pawnSide)];
    const int16_t* defenders = attackCounts(position)[pawnSide];
    int32_t step = pawnSide == White ? 1 : -1;
    Square last = pawnSide == White ? (pawnSquare | 7) : (pawnSquare & ~7);
    for (Square s = pawnSquare; s != last;) {
        s += step;
        if (position.board[s] != Empty || attackers[s] > defenders[s]) return false;
    }
    return true;
}

// The no-threat reduction test: true when the opponent's last move was quiet,
// threatened nothing of the side to move and answered no threat of its, so
// that a node not yet extended may be searched half a ply shallower.
[[gnu::always_inline]] inline bool lastMoveWasHarmless(const Position& position) {
    const Colour us = position.sideToMove;
    const Colour them = opponentOf(us);
    const int32_t k = position.ply;
    const Move m = position.movesPlayed[k - 1];
    if (position.undo[k - 1].captured != 0 || movePromotion(m) == Queen || m == NullMove) {
        return false;
    }
    const Square to = moveTo(m);
    const Square from = moveFrom(m);
    const int16_t* ours = attackCounts(position)[us];
    const int16_t* theirs = attackCounts(position)[them];
    const PieceType onTo = position.board[to];

    // Threats to our pieces, unless we can simply win the moved piece.
    if (!(ours[to] > theirs[to] || (onTo == Queen && ours[to] > 0))) {
        const int32_t gain = position.bestCaptureGain[k - 1];
        SquareSet threatened = position.gainedAttacks[k - 1] & position.byColour[us];
        while (threatened) {
            Square s = popLowestSquare(threatened);
            int32_t value = pieceValue[position.board[s]];
            if (ours[s] == 0 && theirs[s] == 1 && value > gain + 20) return false;
            if (value > pieceValue[onTo] + gain + 20) return false;
        }
    }
    // Escape: the piece left a square our last move had newly attacked for
    // one that is no worse for it.
    if ((position.gainedAttacks[k - 2] & bit[from]) &&
        ours[from] - theirs[from] >= ours[to] - theirs[to]) {
        return false;
    }
    // Defence of a piece our last move newly attacked.
    SquareSet defended =
        position.gainedAttacks[k - 2] & position.gainedAttacks[k - 1] & position.byColour[them];
    if (defended && ours[to] == 0) {
        while (defended) {
            Square s = popLowestSquare(defended);
            if (ours[s] == 1 && theirs[s] == 1 &&
                pieceValue[position.board[s]] + 20 < pieceValue[movingKind(m)]) {
                return false;
            }
        }
    }
    // The piece went where our previously moved piece attacked from its
    // origin, and stands there undefended.
    if ((position.fromAttacks[k - 2] & bit[to]) && theirs[to] == 0) return false;
    // Our previous move was a pawn move from the square m moved to.
    const Move previous = position.movesPlayed[k - 2];
    if (movingKind(previous) == Pawn && moveFrom(previous) == to) return false;
    return true;
}

// The depth change (quarter plies) of the node's moves before check and
// threat rules: -4 (one ply), -2 after a recapture that nothing else of the
// opponent covers, plus 4 (pawn now on its seventh rank) or 2 after a pawn
// push with a free path to promotion.
[[gnu::always_inline]] inline int32_t extensionForLastMove(const Position& position) {
    const int32_t k = position.ply;
    const Colour them = opponentOf(position.sideToMove);
    const Move lastMove = position.movesPlayed[k - 1];
    const Square lastTo = moveTo(lastMove);
    int32_t ext = -OnePly;
    // Recapture: half a ply when nothing else of theirs covers the square,
    // or when the recapture answered a check after a capture.
    if (position.undo[k - 1].captured != 0 && lastTo == moveTo(position.movesPlayed[k - 2])) {
        if (attackCounts(position)[them][lastTo] == 0 ||
            (position.inCheck[k - 1] != 0 && position.undo[k - 2].captured != 0)) {
            ext = -2;
        }
    }
    // Pawn push: a pawn with a free path to promotion.
    if (movingKind(lastMove) == Pawn && movePromotion(lastMove) == Empty &&
        pawnPathIsFree(position, lastTo, them)) {
        ext += rankOf(lastTo) == (them == White ? 6 : 1) ? 4 : 2;
    }
    return ext;
}

// The depth change of the moves of a node not in check: the last move's
// extension, or the no-threat reduction (-6) below 16 plies of depth when
// the last move earned no extension and was harmless.
[[gnu::always_inline]] inline int32_t quietNodeExtension(const Position& position, int32_t depth) {
    const int32_t ext = extensionForLastMove(position);
    if (depth < 64 && ext == -OnePly && lastMoveWasHarmless(position)) return -6;
    return ext;
}

// True when the position repeats an earlier one with the same side to move
// since the last capture or pawn move (search path and game history alike),
// or when more than 100 plies have passed since that move.
[[gnu::always_inline]] inline bool isRepetitionOrFiftyMoves(const Position& position) {
    const int32_t k = position.ply;
    // A capture or pawn move among the last two plies resets the count: no
    // earlier position can repeat and the fifty-move count starts again.
    // (The walk below starts two plies back, so it has to be told.) Slot 0
    // of the history holds no move.
    if (k >= 2 && irreversibleMove(position, k - 1)) return false;
    if (k >= 3 && irreversibleMove(position, k - 2)) return false;
    int32_t i = k - 2;
    while (i > 1) {
        int32_t previous = i - 1;
        if (irreversibleMove(position, previous)) {
            i = previous;
            break;
        }
        int32_t sameSide = i - 2;
        if (irreversibleMove(position, sameSide)) {
            i = sameSide;
            break;
        }
        if (position.undo[sameSide].hashKey == position.hashKey) return true;
        i = sameSide;
    }
    return k - i > 100;
}
