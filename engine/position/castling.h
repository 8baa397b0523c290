// Castling: the four rights (the indexes of Position::castleRights) and the
// squares each castling uses.
#pragma once

#include <cstdint>

#include "position/types.h"

enum CastlingSide : int32_t { Queenside = 0, Kingside = 1 };

// The index of a right in Position::castleRights: white queenside 0, white
// kingside 1, black queenside 2, black kingside 3.
inline constexpr int32_t castleRight(Colour colour, CastlingSide side) {
    return colour * 2 + side;
}

// The king's and the rook's squares before and after a castling, and the
// squares between king and rook, which must be empty.
struct CastlingSquares {
    Square kingFrom, kingTo, rookFrom, rookTo;
    SquareSet between;
};

namespace castling_detail {
inline constexpr CastlingSquares onRank(int32_t rank, CastlingSide side) {
    const auto at = [rank](int32_t file) { return squareOf(file, rank); };
    const auto set = [rank](int32_t first, int32_t last) {
        SquareSet squares = 0;
        for (int32_t file = first; file <= last; ++file)
            squares |= SquareSet{1} << squareOf(file, rank);
        return squares;
    };
    return side == Kingside ? CastlingSquares{at(4), at(6), at(7), at(5), set(5, 6)}
                            : CastlingSquares{at(4), at(2), at(0), at(3), set(1, 3)};
}
}  // namespace castling_detail

// [colour][side]: e1-g1 with h1-f1 over f1 and g1, e1-c1 with a1-d1 over b1,
// c1 and d1, and the same on rank 8.
inline constexpr CastlingSquares castlingSquares[2][2] = {
    {castling_detail::onRank(0, Queenside), castling_detail::onRank(0, Kingside)},
    {castling_detail::onRank(7, Queenside), castling_detail::onRank(7, Kingside)},
};

// True when the move is a castling: a king move of two files (no other king
// move goes that far).
inline constexpr bool isCastling(Move move) {
    const int32_t files = moveTo(move) - moveFrom(move);
    return movingKind(move) == King && (files == 16 || files == -16);
}
