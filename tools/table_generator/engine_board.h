// Positions of the tables on the engine's own board: men put straight into
// the engine's position record (every field the move generator and the
// make-move code read, as a set-up from text would leave them), and a
// position written back as text.
#pragma once

#include <span>
#include <string>

#include "position/position.h"

namespace tbgen {

struct EngineMan {
    Square square;
    PieceType kind;
    Colour colour;
};

// Prepares the engine's tables (attacks, piece-square tables, keys) and
// gives a position record to copy for each board; call it before any other
// function here, and before threads use the engine's code.
const Position& engineTemplatePosition();

// Puts the men (one king per colour, squares distinct) on the board with
// the side to move; no castling rights, no en-passant square. The record
// must be a copy of engineTemplatePosition.
void placeMen(Position& position, std::span<const EngineMan> men, Colour sideToMove);

// The position in FEN.
std::string fenOf(const Position& position);

}  // namespace tbgen
