// What the book needs from the driver, handed in by it: the game-level
// operations on the game position, a move made as in a game (with its mate
// announcement and move clock) and the "undo" take-back. The book itself
// depends on the position layer only.
#pragma once

#include "position/types.h"

struct GameMoves {
    // Plays a game move: 0 when it was legal and made, -1 otherwise.
    int (*play)(void* context, Move move) = nullptr;
    // Takes back the last game move: 0, or -1 at the game's first position.
    int (*takeBack)(void* context) = nullptr;
    void* context = nullptr;
};
