// What the book needs from the driver, handed in by it: the engine's move
// text and the game-level operations on the game position (a move made as
// in a game, with its mate announcement; the "undo" take-back). The book
// itself depends on the position layer only.
#pragma once

#include "position/position.h"
#include "position/types.h"

// Writes the coordinate text of a move into text (at least 6 bytes).
using MoveFormatter = void (*)(Move move, char* text);

// The move a text names in the position, or a value with the EndOfList bit.
using MoveParser = Move (*)(Position& position, const char* text);

// Plays a game move: 0 when it was legal and made, -1 otherwise.
using GameMovePlayer = int (*)(Position& game, Move move);

// Takes back the last game move: 0, or -1 at the game's first position.
using GameTakeBack = int (*)(Position& game);
