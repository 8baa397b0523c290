// Move text: reading moves in coordinate, castling and algebraic notation,
// and writing moves in coordinate notation.
#pragma once

#include "position/position.h"
#include "position/types.h"

// The move named by text in position, or a value with the end-of-list bit
// set when the text is not a move, is ambiguous or names no legal move.
// Coordinate texts are returned as read; callers check them with isLegalMove.
Move parseMove(Position& position, const char* text);

// Writes the coordinate text of move (4 or 5 characters, "null" for the null
// move) and a NUL into buffer, which holds at least 6 bytes.
void formatMove(Move move, char* buffer);
