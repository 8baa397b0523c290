// Learning from results: a finished game's weight factor (from the result,
// the engine's colour and the rating difference) spread over the positions
// after the engine's own moves, largest at the ply where the game was
// decided and shrinking toward the opening.
#pragma once

#include <cstdint>

#include "book/game_hooks.h"
#include "position/position.h"
#include "position/types.h"

// The game weight factor of a result text ("1-0", "0-1", "1/2-1/2") for an
// engine playing engineColour; false for any other text (nothing is learned).
bool gameWeightFactor(const char* result, Colour engineColour, int32_t ratingDiff, int32_t& factor);

// Adds the factor's weights to the book, walking the game (whose position is
// game) back to its first position with the driver's take-back, and prints
// the factor, the ply stored up to, the values stored and "<done>".
// decisivePly (0, or +-ply of the first clear score) is read and left
// positive.
void learnFromGame(const Position& game, const GameMoves& moves, int32_t factor,
                   int32_t& decisivePly);
