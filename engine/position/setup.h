// Putting a position into a defined state: the initial position of chess,
// or a position from the fields of a FEN string; and clearing the search's
// per-game tables.
#pragma once

#include <cstdint>

#include "position/position.h"

// Sets up the initial position of chess. Cannot fail.
void newGame(Position& position);

// Sets up the position described by the first four FEN fields (placement,
// side to move, castling rights, en-passant square), each a separate string;
// a null pointer stands for a missing field. Returns 0, or -1 when the
// placement does not describe a board (see setup.cpp for the exact rules);
// then the position is left as it was.
int32_t setupFromFen(Position& position, const char* placement, const char* side,
                     const char* castling, const char* enPassant);

// Convenience for tools and tests: splits a whole FEN line at blanks and
// passes its first four fields to setupFromFen.
int32_t setupFromFenLine(Position& position, const char* fen);

// Makes the position the first of its history (ply 1, its attack counts
// the first level) without changing the position itself: the moves that led
// to it can no longer be taken back or seen by the repetition walk.
void restartHistory(Position& position);

// Clears the search's history and killer tables through the routine the
// search installs with setSearchTablesClearer (nothing when none is
// installed: the position layer does not own those tables).
void clearSearchTables();

using GameResetHook = void (*)();
// The search installs the routine that zeroes its history table and marks
// every killer slot empty.
void setSearchTablesClearer(GameResetHook clearer);
