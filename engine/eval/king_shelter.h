// The part of the king-safety term that depends on a side's own pawns alone:
// for a king on each wing, its shield (the pawns that cover it) and its key
// pawn (the knight's-file pawn on its first two squares). The pawn table
// keeps it per pawn structure.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "position/types.h"

namespace king_shelter_detail {

constexpr SquareSet squareBit(int32_t file, int32_t rank) {
    return SquareSet{1} << squareOf(file, rank);
}

struct WingPawns {
    SquareSet shield;
    SquareSet keyPawn;
};

// [colour][wing], the queenside first.
constexpr WingPawns Wings[2][2] = {
    // White: shields a2 a3 b2 b3 c2 c4 and f2 f4 g2 g3 h2 h3; key pawns
    // b2/b3 and g2/g3.
    {{squareBit(0, 1) | squareBit(0, 2) | squareBit(1, 1) | squareBit(1, 2) | squareBit(2, 1) |
          squareBit(2, 3),
      squareBit(1, 1) | squareBit(1, 2)},
     {squareBit(5, 1) | squareBit(5, 3) | squareBit(6, 1) | squareBit(6, 2) | squareBit(7, 1) |
          squareBit(7, 2),
      squareBit(6, 1) | squareBit(6, 2)}},
    // Black: shields a7 a6 b7 b6 c7 c5 and f7 f5 g7 g6 h7 h6; key pawns
    // b7/b6 and g7/g6.
    {{squareBit(0, 6) | squareBit(0, 5) | squareBit(1, 6) | squareBit(1, 5) | squareBit(2, 6) |
          squareBit(2, 4),
      squareBit(1, 6) | squareBit(1, 5)},
     {squareBit(5, 6) | squareBit(5, 4) | squareBit(6, 6) | squareBit(6, 5) | squareBit(7, 6) |
          squareBit(7, 5),
      squareBit(6, 6) | squareBit(6, 5)}},
};

inline uint32_t missingKeyPawn(SquareSet pawns, const WingPawns& wing) {
    return (pawns & wing.keyPawn) == 0;
}

inline uint32_t shieldCount(SquareSet pawns, const WingPawns& wing) {
    return static_cast<uint32_t>(countSquares(pawns & wing.shield));
}

}  // namespace king_shelter_detail

// Where a king stands for its shelter: four places off the d- and e-files
// (on those two files the shelter counts for nothing).
enum KingPlace : int32_t {
    QueensideCorner,      // files a and b
    QueensideBishopFile,  // file c
    KingsideBishopFile,   // file f
    KingsideCorner,       // files g and h
};

// What the own pawns leave the king to pay in each place: in a corner
// 6 x (no key pawn) + 12 - 3 x (shield pawns), on a bishop's file
// 4 x (no key pawn) + 8 - 2 x (shield pawns); from 18 without a single pawn
// down to -6 behind a full shield.
struct KingShelter {
    int8_t cost[4];  // by KingPlace
};

// Fills the shelter of the king of `colour` from its own pawns. The four
// costs are worked out side by side, one per byte of a word: each cost is a
// sum of positive amounts (the base and the missing key pawn, at most 18)
// less the shield's amount (at most 18). Every byte of the positive sum is
// raised by 128 first, so that no byte borrows from the next; flipping the
// top bit afterwards leaves each byte the two's complement of its cost.
template <Colour colour>
inline void fillKingShelter(KingShelter& shelter, SquareSet ownPawns) {
    using namespace king_shelter_detail;
    const WingPawns& queenside = Wings[colour][0];
    const WingPawns& kingside = Wings[colour][1];
    // Bytes by KingPlace: corner, bishop's file on the queenside, then the
    // bishop's file and the corner on the kingside.
    const uint32_t added = 0x0C08080Cu + 0x00000406u * missingKeyPawn(ownPawns, queenside) +
                           0x06040000u * missingKeyPawn(ownPawns, kingside);
    const uint32_t taken = 0x00000203u * shieldCount(ownPawns, queenside) +
                           0x03020000u * shieldCount(ownPawns, kingside);
    const uint32_t costs = ((added | 0x80808080u) - taken) ^ 0x80808080u;
    // Byte i of the word is cost[i] (a byte-by-byte copy is not merged into
    // one store by every compiler).
    static_assert(std::endian::native == std::endian::little &&
                  sizeof shelter.cost == sizeof costs);
    std::memcpy(shelter.cost, &costs, sizeof costs);
}
