// One move on the adapter's board, with what is needed to describe and take
// it back, and the fixed-size list the generator fills.
#pragma once

#include "board/adapter_board.h"

enum MoveFlag : int {
    MoveCapture = 1,
    MoveEnPassant = 2,
    MoveCastling = 4,
    MovePawn = 8,
    MoveDoubleStep = 16,
    MovePromotion = 32,
};

// Result of reading a move text.
enum MoveTextStatus : int {
    MoveTextRead = 0,
    MoveTextTooShort = 1,
    MoveTextNoMatch = 2,
};

struct MoveRecord {
    int from = 0;
    int to = 0;
    int flags = 0;
    int promotion = 0;  // coloured piece code promoted to, else 0
    int captured = 0;   // piece code captured (the pawn for en passant)
    int castlingBefore = 0;
    int epBefore = NoEpSquare;
    int clockBefore = 0;
    int status = MoveTextRead;

    // A record is empty when origin and destination are the same square.
    bool empty() const { return from == to; }
};

// Two records denote the same move when origin, destination and promotion agree.
inline bool sameMove(const MoveRecord& a, const MoveRecord& b) {
    return a.from == b.from && a.to == b.to && a.promotion == b.promotion;
}

constexpr int MoveListCapacity = 255;

struct MoveList {
    MoveRecord moves[MoveListCapacity];
    int count = 0;
};
