// The four piece primitives that make and unmake are built from, and the
// attack-count updates they use. keyFlag XORs the piece keys into hashKey;
// fullFlag also keeps pstScore and attackCount and reports attack sets.
// Without fullFlag only board, the five sets and material change.
#pragma once

#include <cstdint>

#include "eval/piece_square_tables.h"
#include "position/attack_tables.h"
#include "position/hash_keys.h"
#include "position/position.h"
#include "position/types.h"

inline void setOccupied(Position& position, Square s) {
    position.occupiedRot90 |= bit[transposeSquare(s)];
    position.occupiedDiagA |= bit[diagAIndex[s]];
    position.occupiedDiagB |= bit[diagBIndex[s]];
}
inline void clearOccupied(Position& position, Square s) {
    position.occupiedRot90 &= ~bit[transposeSquare(s)];
    position.occupiedDiagA &= ~bit[diagAIndex[s]];
    position.occupiedDiagB &= ~bit[diagBIndex[s]];
}

// Counts the piece's attacks up; returns its attack set.
inline SquareSet addAttacks(Position& position, Colour colour, PieceType kind, Square square) {
    SquareSet attacks = pieceAttacks(position, kind, colour, square);
    int16_t* counts = position.attackCount[colour];
    for (SquareSet rest = attacks; rest;) ++counts[popLowestSquare(rest)];
    return attacks;
}
// Counts the piece's attacks down; returns its attack set.
inline SquareSet removeAttacks(Position& position, Colour colour, PieceType kind, Square square) {
    SquareSet attacks = pieceAttacks(position, kind, colour, square);
    int16_t* counts = position.attackCount[colour];
    for (SquareSet rest = attacks; rest;) --counts[popLowestSquare(rest)];
    return attacks;
}

// Sliders of both colours that reached an emptied square now see through it
// (delta +1), or stop at a newly occupied one (delta -1). The square must be
// empty in the occupancy sets.
inline void correctRaysThrough(Position& position, Square square, int16_t delta) {
    for (Colour c = White; c <= Black; ++c) {
        if (position.attackCount[c][square] == 0) continue;
        int16_t* counts = position.attackCount[c];
        for (SquareSet rays = raysThrough(position, c, square); rays;)
            counts[popLowestSquare(rays)] += delta;
    }
}

inline void removePiece(Position& position, SquareSet& out, Colour colour, PieceType kind,
                        Square square, bool keyFlag, bool fullFlag) {
    out = 0;
    position.board[square] = Empty;
    position.material[colour] -= pieceValue[kind];
    if (fullFlag) {
        int32_t phase = gamePhase(position);
        position.pstScore +=
            colour == White ? -pst(phase, White, kind, square) : pst(phase, Black, kind, square);
    }
    position.byColour[colour] &= ~bit[square];
    position.byType[kind] &= ~bit[square];
    clearOccupied(position, square);
    if (fullFlag) {
        out = removeAttacks(position, colour, kind, square);
        correctRaysThrough(position, square, 1);
    }
    if (keyFlag) position.hashKey ^= pieceKey[colour][kind][square];
}

inline void addPiece(Position& position, SquareSet& out, Colour colour, PieceType kind,
                     Square square, bool keyFlag, bool fullFlag) {
    out = 0;
    position.board[square] = kind;
    position.material[colour] += pieceValue[kind];
    if (fullFlag) {
        int32_t phase = gamePhase(position);
        position.pstScore +=
            colour == White ? pst(phase, White, kind, square) : -pst(phase, Black, kind, square);
        out = addAttacks(position, colour, kind, square);
        correctRaysThrough(position, square, -1);
    }
    position.byColour[colour] |= bit[square];
    position.byType[kind] |= bit[square];
    setOccupied(position, square);
    if (keyFlag) position.hashKey ^= pieceKey[colour][kind][square];
}

// Moves a piece to an empty square. In full mode it records the piece's
// attacks from its from-square and those it gained in fromAttacks[ply] and
// gainedAttacks[ply].
inline void movePiece(Position& position, Colour colour, PieceType kind, Square from, Square to,
                      bool keyFlag, bool fullFlag) {
    position.board[from] = Empty;
    position.material[colour] -= pieceValue[kind];
    if (fullFlag) {
        int32_t phase = gamePhase(position);
        position.pstScore +=
            colour == White ? -pst(phase, White, kind, from) : pst(phase, Black, kind, from);
    }
    position.byColour[colour] &= ~bit[from];
    position.byType[kind] &= ~bit[from];
    clearOccupied(position, from);
    SquareSet before = 0;
    if (fullFlag) {
        before = removeAttacks(position, colour, kind, from);
        correctRaysThrough(position, from, 1);
    }
    if (keyFlag) position.hashKey ^= pieceKey[colour][kind][from];
    if (fullFlag) position.fromAttacks[position.ply] = before;

    position.board[to] = kind;
    position.material[colour] += pieceValue[kind];
    SquareSet after = 0;
    if (fullFlag) {
        int32_t phase = gamePhase(position);
        position.pstScore +=
            colour == White ? pst(phase, White, kind, to) : -pst(phase, Black, kind, to);
        after = addAttacks(position, colour, kind, to);
        correctRaysThrough(position, to, -1);
    }
    position.byColour[colour] |= bit[to];
    position.byType[kind] |= bit[to];
    setOccupied(position, to);
    if (keyFlag) position.hashKey ^= pieceKey[colour][kind][to];
    if (fullFlag) position.gainedAttacks[position.ply] = after & ~before;
}

// Exchanges the piece on a square for another (a capture, or its reversal).
inline void replacePiece(Position& position, SquareSet& out, Colour capturedColour,
                         PieceType capturedKind, Colour moverColour, PieceType moverKind,
                         Square square, bool keyFlag, bool fullFlag) {
    out = 0;
    position.board[square] = moverKind;
    position.material[capturedColour] -= pieceValue[capturedKind];
    position.material[moverColour] += pieceValue[moverKind];
    if (fullFlag) {
        int32_t phase = gamePhase(position);
        if (capturedColour == Black)
            position.pstScore +=
                pst(phase, White, moverKind, square) + pst(phase, Black, capturedKind, square);
        else
            position.pstScore -=
                pst(phase, White, capturedKind, square) + pst(phase, Black, moverKind, square);
    }
    position.byColour[capturedColour] &= ~bit[square];
    position.byType[capturedKind] &= ~bit[square];
    clearOccupied(position, square);
    if (fullFlag) out = removeAttacks(position, capturedColour, capturedKind, square);
    position.byColour[moverColour] |= bit[square];
    position.byType[moverKind] |= bit[square];
    setOccupied(position, square);
    if (fullFlag) out |= addAttacks(position, moverColour, moverKind, square);
    if (keyFlag)
        position.hashKey ^= pieceKey[capturedColour][capturedKind][square] ^
                            pieceKey[moverColour][moverKind][square];
}
