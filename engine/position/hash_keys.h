// Zobrist key tables and the classic linear congruential generator they are
// drawn from. The keys are fixed by the seed, so every run and every build
// produces the same values (stored book and learning data depend on them).
#pragma once

#include <cstdint>

#include "position/position.h"
#include "position/types.h"

extern HashKey pieceKey[2][7][64];  // kind 0 stays 0
extern HashKey epKey[66];           // 65 = NoSquare; 64 is filled but never used
extern HashKey castleKey[4];        // in castleRights order

// The C library's classic generator: state = state * 214013 + 2531011 (mod
// 2^32), each draw returning bits 16-30 of the new state. Our own copy so the
// draws never depend on the host library.
struct ClassicRandom {
    uint32_t state;
};
extern ClassicRandom keyRandom;
inline void seedClassicRandom(ClassicRandom& random, uint32_t seed) {
    random.state = seed;
}
inline int32_t drawClassicRandom(ClassicRandom& random) {
    random.state = random.state * 214013u + 2531011u;
    return static_cast<int32_t>((random.state >> 16) & 0x7FFF);
}

// Seed the key generator with this before drawing the keys.
constexpr uint32_t HashKeySeed = 80180;

// Fills the key tables (identically every time) and afterwards reseeds
// keyRandom with the calendar time for the search's random choice.
void buildHashKeys();

// The key of a position from scratch: the wrapping sum of the piece keys of
// the white pieces, then the black ones, in ascending square order, XORed
// with all four castling keys whatever the rights. No en-passant key.
HashKey hashKeyFromScratch(const Position& position);

// The key the position will have after the move, as far as it can be told
// without making it: the moved, captured and promoted pieces (en passant
// included) and the en-passant keys. Castling rights lost and the rook of a
// castling move are left out, so for those moves the guess differs from the
// real key. The search uses it only to start loading the child's table
// entry early.
inline HashKey guessKeyAfter(const Position& position, Move move) {
    const Colour stm = position.sideToMove;
    const Square from = moveFrom(move), to = moveTo(move);
    const PieceType kind = movingKind(move), promotion = movePromotion(move);
    HashKey key = position.hashKey ^ pieceKey[stm][kind][from] ^
                  pieceKey[stm][promotion != Empty ? promotion : kind][to] ^
                  pieceKey[1 - stm][position.board[to]][to] ^ epKey[position.epSquare];
    // En passant: the captured pawn stands beside the to-square.
    if (kind == Pawn && to == position.epSquare)
        key ^= pieceKey[1 - stm][Pawn][stm == White ? to - 1 : to + 1];
    Square ep = NoSquare;
    if (kind == Pawn && to - from == 2) ep = to - 1;
    if (kind == Pawn && from - to == 2) ep = to + 1;
    return key ^ epKey[ep];
}
