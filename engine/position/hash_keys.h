// Zobrist key tables and the classic linear congruential generator they are
// drawn from. The keys are fixed by the seed, so every run and every build
// produces the same values (stored book and learning data depend on them).
#pragma once

#include <cstdint>
#include <cstring>

#include "position/castling.h"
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

// Fills the key tables (identically every time).
void buildHashKeys();

// The key of a position from scratch: the wrapping sum of the piece keys of
// the white pieces, then the black ones, in ascending square order, XORed
// with all four castling keys whatever the rights. No en-passant key.
HashKey hashKeyFromScratch(const Position& position);

// The key after a null move: only the en-passant right goes.
inline HashKey keyAfterNullMove(const Position& position) {
    return position.hashKey ^ epKey[position.epSquare] ^ epKey[NoSquare];
}

// The part of the key change of a move that comes from castling: the rook of
// a castling move and every right the move takes away (a king or rook
// leaving home, a rook taken on its corner). Only called while some right is
// held.
inline HashKey castlingKeyChange(const Position& position, Move move) {
    const Colour stm = position.sideToMove, opp = 1 - stm;
    const Square from = moveFrom(move), to = moveTo(move);
    HashKey key = 0;
    const auto drop = [&](Colour colour, CastlingSide side) {
        const int32_t right = castleRight(colour, side);
        if (position.castleRights[right]) key ^= castleKey[right];
    };
    if (position.board[to] != Empty) {
        if (to == castlingSquares[opp][Kingside].rookFrom) drop(opp, Kingside);
        if (to == castlingSquares[opp][Queenside].rookFrom) drop(opp, Queenside);
    }
    const PieceType kind = movingKind(move);
    if (kind == King) {
        if (isCastling(move)) {
            const CastlingSquares& rook = castlingSquares[stm][to > from ? Kingside : Queenside];
            key ^= pieceKey[stm][Rook][rook.rookFrom] ^ pieceKey[stm][Rook][rook.rookTo];
        }
        drop(stm, Kingside);
        drop(stm, Queenside);
    } else if (kind == Rook) {
        if (from == castlingSquares[stm][Queenside].rookFrom) drop(stm, Queenside);
        if (from == castlingSquares[stm][Kingside].rookFrom) drop(stm, Kingside);
    }
    return key;
}

// The key the position will have after a move, computed without making it:
// the moved, captured and promoted pieces (en passant included), the
// en-passant keys and the castling changes. The search uses it to start
// loading the child's table entry before making the move. What does not
// depend on the move is taken once per position, so a node sets one up
// before its move loop (the position is the same whenever a move is asked
// about).
class ChildKeyGuess {
  public:
    explicit ChildKeyGuess(const Position& position)
        : base_(position.hashKey ^ epKey[position.epSquare] ^ epKey[NoSquare]),
          ours_(pieceKey[position.sideToMove]),
          theirs_(pieceKey[1 - position.sideToMove]),
          epSquare_(position.epSquare),
          behind_(position.sideToMove == White ? -1 : 1) {
        std::memcpy(&rightsHeld_, position.castleRights, sizeof rightsHeld_);
    }

    HashKey after(const Position& position, Move move) const {
        const Square from = moveFrom(move), to = moveTo(move);
        const PieceType kind = movingKind(move), promotion = movePromotion(move);
        HashKey key = base_ ^ ours_[kind][from] ^ ours_[promotion != Empty ? promotion : kind][to] ^
                      theirs_[position.board[to]][to];
        if (kind == Pawn) {
            // En passant: the captured pawn stands beside the to-square.
            if (to == epSquare_) key ^= theirs_[Pawn][to + behind_];
            // A double step leaves the square it passed as the en-passant square.
            if (to - from == 2 || from - to == 2) key ^= epKey[NoSquare] ^ epKey[(from + to) / 2];
        }
        if (rightsHeld_ != 0) key ^= castlingKeyChange(position, move);
        return key;
    }

  private:
    HashKey base_;  // the key without the en-passant right
    const HashKey (*ours_)[64];
    const HashKey (*theirs_)[64];
    Square epSquare_;
    int32_t behind_;  // from a to-square to the square behind it, for the side to move
    uint32_t rightsHeld_;
};

// The key after one move (ChildKeyGuess for a single question).
inline HashKey guessKeyAfter(const Position& position, Move move) {
    return ChildKeyGuess(position).after(position, move);
}
