// Game end: result lines, draw claims by rule, the mate test after every
// move and the replay of game moves.
#pragma once

#include "driver/game.h"
#include "position/position.h"
#include "position/types.h"

// Result codes of printResult.
enum ResultCode : int {
    WhiteMates = 1,
    BlackMates = 2,
    WhiteResigns = 3,
    BlackResigns = 4,
    DrawByRule = 7,
};

// Prints the result line of the code.
void printResult(int code);

// True when the position is a threefold repetition or the fifty-move rule
// holds in its history.
bool drawByRule(const Position& position);

// Applied to the game position after a move was made on it: a checkmate
// ends the game with its result line (not in force or analysis mode).
void mateTest(Game& game);

// Plays a game move on the game position without printing it: 0 when it was
// legal and made, -1 otherwise.
int playGameMove(Game& game, Move move);
