// Move generators of the side to move: captures with promotions, quiet
// moves, and for a side in check evasion captures and evasion non-captures;
// the fully legal move list built from them. Each generator writes from the
// slot it is given, ORs EndOfList into the slot after its last move and
// returns the number of moves. No generator checks the list's capacity.
#pragma once

#include <cstdint>

#include "position/castling.h"
#include "position/make_move.h"
#include "position/position.h"
#include "position/types.h"

// Pawn moves of the side to move onto targetMask with the given promotion kind
// (0 for none): single steps, double steps, captures towards the a-file, then
// towards the h-file, each group by ascending to-square. No en passant.
int32_t generatePawnMoves(const Position& position, MoveList list, SquareSet targetMask,
                          PieceType promotionKind);

// Pseudo-legal captures and promotions (not in check).
int32_t generateCaptures(const Position& position, MoveList list);
// Pseudo-legal non-captures without promotions, including castling; only
// when the side to move is not in check.
int32_t generateQuiets(const Position& position, MoveList list);
// Captures for a side in check. The position is changed only temporarily (a
// piece lifted for a pin test) and restored exactly before returning.
int32_t generateEvasionCaptures(Position& position, MoveList list);
// Non-captures for a side in check: interpositions (not pin-tested) and king
// steps.
int32_t generateEvasionQuiets(Position& position, MoveList list);
// Both evasion lists in one: the captures, then the non-captures, in one
// list with one end marker.
int32_t generateEvasions(Position& position, MoveList list);

// True when the side to move, not in check, may castle on the side: the
// right is held (so king and rook stand on their home squares), the squares
// between them are empty, and the squares the king crosses and reaches are
// not attacked (attacked: the opponent's attack counts).
inline bool castlingOpen(const Position& position, CastlingSide side, const int16_t* attacked) {
    const CastlingSquares& castling = castlingSquares[position.sideToMove][side];
    return position.castleRights[castleRight(position.sideToMove, side)] &&
           !(occupied(position) & castling.between) && attacked[castling.rookTo] == 0 &&
           attacked[castling.kingTo] == 0;
}

// Every pseudo-legal move, as the search generates them: the two evasion
// lists when the side to move is in check, otherwise captures then quiet
// moves. Legality is left to the make-and-test check.
inline int32_t generatePseudoLegalMoves(Position& position, MoveList list) {
    int32_t count;
    if (sideToMoveInCheck(position)) {
        count = generateEvasions(position, list);
    } else {
        count = generateCaptures(position, list);
        count += generateQuiets(position, list + count);
    }
    return count;
}

// The fully legal moves into a list of at least MoveListSlots slots:
// captures and promotions by descending exchange value, then the quiet moves
// in generation order. Writes bestCaptureGain[ply] through the exchange
// sorter; no end marker is written after the kept moves.
int32_t legalMoves(Position& position, MoveList list);
// True when the move is one of the pseudo-legal moves the generators give
// (captures and promotions, quiet moves); false for a value with the
// EndOfList bit.
bool isGeneratedMove(Position& position, Move move);
// True right after a move when it left the mover's own king attacked.
inline bool moverLeftInCheck(const Position& position) {
    const Colour mover = opponentOf(position.sideToMove);
    return attackCounts(position)[position.sideToMove][position.kingSquare[mover]] != 0;
}
// True when the move can be made (the history is not full) and leaves the
// mover's own king unattacked; the position is as before afterwards.
inline bool leavesOwnKingSafe(Position& position, Move move) {
    if (makeMove(position, move) != 0) return false;
    const bool safe = !moverLeftInCheck(position);
    unmakeMove(position);
    return safe;
}
// True when the move is among legalMoves; false at once for a value with
// the EndOfList bit.
bool isLegalMove(Position& position, Move move);
