// Counting the legal moves of a position without making them: pins and the
// attack counts decide legality, so only the few moves that need a board to
// be judged (en passant, every move of a side in check) are made and taken
// back. Perft uses it at the last ply.
#pragma once

#include <cstdint>

#include "position/position.h"

// The number of legal moves of the side to move; the same as the count
// legalMoves returns. The position is changed only by paired make/unmake
// calls and is restored exactly.
int32_t countLegalMoves(Position& position);
