// Forsyth-Edwards notation for the adapter's board.
#pragma once

#include <string>

#include "board/adapter_board.h"

// The standard initial position.
extern const char* const InitialFen;

// Reads placement, side to move, castling field and en-passant field; move
// counters are not read. Fields missing at the end keep their cleared values.
void readFen(AdapterBoard& board, const std::string& text);

// Placement, side, castling, en-passant square, then always " 0 1".
std::string writeFen(const AdapterBoard& board);
