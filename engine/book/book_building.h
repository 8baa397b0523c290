// Book building from a file of games: the positions of each game's first 40
// plies are counted in a batch and added to the book table, with the
// annotations "{??}" and "{!!}" marking the position just reached as bad or
// good.
#pragma once

#include <cstdint>
#include <cstdio>

#include "book/game_hooks.h"
#include "position/position.h"
#include "position/types.h"

// Plies of each game that reach the book.
inline constexpr int32_t BookBuildPlies = 40;

// Reads every game of the file into the book table, printing a progress
// line at every batch flush, "  EOF " at the end and a warning when tokens
// were neither moves, annotations nor results. The game ends at the last
// position reached.
// The moves are played with the driver's game moves on the game whose
// position is game.
void makeBook(std::FILE* games, Position& game, const GameMoves& moves);
