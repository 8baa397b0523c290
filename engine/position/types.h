// Basic vocabulary of the engine: squares, colours, piece kinds, the packed
// move, move lists, square sets and hash keys, with the small helpers that
// every module uses on them.
#pragma once

#include <cstdint>

// A set of squares: bit n stands for square n.
using SquareSet = uint64_t;
// Zobrist key of a position (see hash_keys.h for how it is formed).
using HashKey = uint64_t;

// Square = file * 8 + rank (a1 = 0, a2 = 1, b1 = 8, h8 = 63): one file is one
// byte of a square set, one step towards rank 8 is +1, one file right is +8.
using Square = int32_t;
constexpr Square NoSquare = 65;

using Colour = int32_t;
constexpr Colour White = 0;
constexpr Colour Black = 1;

using PieceType = int32_t;
constexpr PieceType Empty = 0;
constexpr PieceType Pawn = 1;
constexpr PieceType Rook = 2;
constexpr PieceType Knight = 3;
constexpr PieceType Bishop = 4;
constexpr PieceType Queen = 5;
constexpr PieceType King = 6;

// Material value of each kind; index 7 (the null move's kind) is 0.
extern int32_t pieceValue[8];

// Move: from (bits 0-7), to (8-15), moving kind (16-18), promotion kind
// (19-21). Bit 23 closes a move list and, in a returned move, means "no move".
using Move = uint32_t;
constexpr Move EndOfList = 0x800000;
constexpr Move NullMove = 0x73F3F;

// A caller-owned array of moves closed by a slot with the EndOfList bit.
using MoveList = Move*;
// Slots the search keeps per ply and the legal-move list uses.
constexpr int32_t MoveListSlots = 256;

// The piece kind a letter of either case names (p, r, n, b, q, k); Empty for
// any other character.
inline constexpr PieceType pieceTypeOfLetter(char letter) {
    switch (letter | 0x20) {
        case 'p':
            return Pawn;
        case 'r':
            return Rook;
        case 'n':
            return Knight;
        case 'b':
            return Bishop;
        case 'q':
            return Queen;
        case 'k':
            return King;
        default:
            return Empty;
    }
}

inline constexpr Square squareOf(int32_t file, int32_t rank) {
    return file * 8 + rank;
}
inline constexpr int32_t fileOf(Square s) {
    return s >> 3;
}
inline constexpr int32_t rankOf(Square s) {
    return s & 7;
}
// The bit of square s in the file/rank-exchanged occupancy set.
inline constexpr int32_t transposeSquare(Square s) {
    return (s & 7) * 8 + (s >> 3);
}
inline constexpr Colour opponentOf(Colour c) {
    return 1 - c;
}

inline constexpr Move makeMoveValue(Square from, Square to, PieceType kind,
                                    PieceType promotion = Empty) {
    return static_cast<Move>(from) | static_cast<Move>(to) << 8 | static_cast<Move>(kind) << 16 |
           static_cast<Move>(promotion) << 19;
}
inline constexpr Square moveFrom(Move m) {
    return static_cast<Square>(m & 0xFF);
}
inline constexpr Square moveTo(Move m) {
    return static_cast<Square>((m >> 8) & 0xFF);
}
inline constexpr PieceType movingKind(Move m) {
    return static_cast<PieceType>((m >> 16) & 7);
}
inline constexpr PieceType movePromotion(Move m) {
    return static_cast<PieceType>((m >> 19) & 7);
}
inline constexpr bool isEndOfList(Move m) {
    return (m & EndOfList) != 0;
}

// Lowest square of a non-empty set.
inline Square lowestSquare(SquareSet set) {
    return static_cast<Square>(__builtin_ctzll(set));
}
// Removes and returns the lowest square of a non-empty set.
inline Square popLowestSquare(SquareSet& set) {
    Square s = lowestSquare(set);
    set &= set - 1;
    return s;
}
inline int32_t countSquares(SquareSet set) {
    return __builtin_popcountll(set);
}
