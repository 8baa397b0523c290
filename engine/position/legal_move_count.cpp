// Legal-move counting from pins and attack counts.
//
// With the side to move not in check, a move is illegal only when it puts or
// leaves the own king on an attacked square: a king step onto a square the
// opponent attacks (the attack counts are exact there, since no slider line
// runs through a king that is not in check), or a pinned piece leaving the
// line between its king and the pinner. En passant removes two pieces from a
// line at once and is judged by making it; a side in check makes every
// evasion the generators give.
#include "position/legal_move_count.h"

#include "platform/processor_dispatch.h"
#include "position/attack_tables.h"
#include "position/castling.h"
#include "position/make_move.h"
#include "position/move_generation.h"
#include "position/pawn_steps.h"

int32_t findPins(const Position& position, Pin* pins) {
    const Colour stm = position.sideToMove;
    const Square king = position.kingSquare[stm];
    const SquareSet own = position.byColour[stm];
    const SquareSet occupancy = occupied(position);
    const SquareSet queens = position.byType[Queen];
    const SquareSet straight = (position.byType[Rook] | queens) & position.byColour[1 - stm];
    const SquareSet diagonal = (position.byType[Bishop] | queens) & position.byColour[1 - stm];
    int32_t count = 0;
    for (SquareSet sliders = straight | diagonal; sliders;) {
        const Square q = popLowestSquare(sliders);
        const PieceType line = lineType[king][q];
        if (line == Empty || (bit[q] & (line == Rook ? straight : diagonal)) == 0) continue;
        const SquareSet blockers = between[king][q] & ~bit[q] & occupancy;
        if (blockers && (blockers & (blockers - 1)) == 0 && (blockers & own))
            pins[count++] = {lowestSquare(blockers), between[king][q]};
    }
    return count;
}

namespace {

// Targets counted as moves, four for each square on the promotion rank.
inline int32_t pawnTargetMoves(SquareSet targets, SquareSet lastRank) {
    return countSquares(targets & ~lastRank) + 4 * countSquares(targets & lastRank);
}

// Pawn moves (without en passant) of the given pawns of the side to move,
// onto squares of allowed.
int32_t countPawnMoves(const Position& position, SquareSet pawns, SquareSet allowed) {
    const Colour stm = position.sideToMove;
    const PawnDirections d = pawnDirections(stm);
    const SquareSet empty = ~occupied(position);
    const SquareSet theirs = position.byColour[1 - stm];
    const SquareSet singles = shiftSet(pawns, d.step) & empty;
    const SquareSet doubles = shiftSet(singles & shiftSet(d.startRank, d.step), d.step) & empty;
    // Two pawns may capture onto one square: each direction counts on its own.
    const SquareSet towardA = shiftSet(pawns, d.captureTowardA) & theirs & allowed;
    const SquareSet towardH = shiftSet(pawns, d.captureTowardH) & theirs & allowed;
    return pawnTargetMoves(singles & allowed, d.lastRank) + countSquares(doubles & allowed) +
           pawnTargetMoves(towardA, d.lastRank) + pawnTargetMoves(towardH, d.lastRank);
}

// En-passant captures that leave the own king safe, judged by making them.
int32_t countEnPassant(Position& position) {
    const Colour stm = position.sideToMove;
    const Square ep = position.epSquare;
    if (ep == NoSquare) return 0;
    int32_t count = 0;
    for (SquareSet pawns = pawnAttack[1 - stm][ep] & position.byType[Pawn] & position.byColour[stm];
         pawns;)
        count += leavesOwnKingSafe(position, makeMoveValue(popLowestSquare(pawns), ep, Pawn));
    return count;
}

// Castling moves, on the generator's conditions (the king is not in check).
int32_t countCastling(const Position& position) {
    const int16_t* attacked = attackCounts(position)[1 - position.sideToMove];
    return castlingOpen(position, Kingside, attacked) + castlingOpen(position, Queenside, attacked);
}

// Every evasion the generators give, made and tested.
int32_t countEvasions(Position& position) {
    Move moves[MoveListSlots + 2];
    const int32_t count = generateEvasions(position, moves);
    int32_t legal = 0;
    for (int32_t i = 0; i < count; ++i) legal += leavesOwnKingSafe(position, moves[i]);
    return legal;
}

}  // namespace

WITH_POPCOUNT_CLONES int32_t countLegalMoves(Position& position) {
    if (sideToMoveInCheck(position)) return countEvasions(position);
    const Colour stm = position.sideToMove;
    const SquareSet own = position.byColour[stm];
    const SquareSet notOwn = ~own;
    Pin pins[MaxPins];
    const int32_t pinCount = findPins(position, pins);
    SquareSet pinned = 0;
    for (int32_t i = 0; i < pinCount; ++i) pinned |= bit[pins[i].square];

    int32_t count = 0;
    const SquareSet* byType = position.byType;
    for (SquareSet rest = byType[Knight] & own & ~pinned; rest;)
        count += countSquares(knightAttack[popLowestSquare(rest)] & notOwn);
    for (SquareSet rest = byType[Bishop] & own & ~pinned; rest;)
        count += countSquares(bishopAttacks(position, popLowestSquare(rest)) & notOwn);
    for (SquareSet rest = byType[Rook] & own & ~pinned; rest;)
        count += countSquares(rookAttacks(position, popLowestSquare(rest)) & notOwn);
    for (SquareSet rest = byType[Queen] & own & ~pinned; rest;) {
        const Square s = popLowestSquare(rest);
        count += countSquares((bishopAttacks(position, s) | rookAttacks(position, s)) & notOwn);
    }
    count += countPawnMoves(position, byType[Pawn] & own & ~pinned, ~SquareSet{0});
    // A pinned piece moves along its pin line only (a pinned knight never).
    for (int32_t i = 0; i < pinCount; ++i) {
        const Square s = pins[i].square;
        const PieceType kind = position.board[s];
        if (kind == Pawn)
            count += countPawnMoves(position, bit[s], pins[i].line);
        else
            count += countSquares(pieceAttacks(position, kind, stm, s) & notOwn & pins[i].line);
    }

    const Square king = position.kingSquare[stm];
    const int16_t* attacked = attackCounts(position)[1 - stm];
    for (SquareSet steps = kingAttack[king] & notOwn; steps;)
        if (attacked[popLowestSquare(steps)] == 0) ++count;
    return count + countCastling(position) + countEnPassant(position);
}
