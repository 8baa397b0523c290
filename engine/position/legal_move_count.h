// Counting the legal moves of a position without making them: pins and the
// attack counts decide legality, so only the few moves that need a board to
// be judged (en passant, every move of a side in check) are made and taken
// back. Perft uses it at the last ply.
#pragma once

#include <cstdint>

#include "position/position.h"

// A piece of the side to move that stands alone between its king and an
// opponent slider moving along that line, and the squares it may move to:
// the line from its king up to and including the pinner.
struct Pin {
    Square square;
    SquareSet line;
};
// A king stands on at most eight lines.
constexpr int32_t MaxPins = 8;

// The pinned pieces of the side to move; returns how many.
int32_t findPins(const Position& position, Pin* pins);

// The number of legal moves of the side to move; the same as the count
// legalMoves returns. The position is changed only by paired make/unmake
// calls and is restored exactly.
int32_t countLegalMoves(Position& position);
