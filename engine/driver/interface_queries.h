// What an interface asks on its user's behalf: the book moves of the game
// position ("bk") and a move to suggest ("hint").
#pragma once

#include "driver/game.h"

// "bk": the book's choice in the game position as a text block for the
// interface to show: one line per move with a book weight (each line begins
// with a blank), the chance the book's draw gives it, and an empty line at
// the end. With the book off, or no book move, one line says so.
void answerBookQuery(Game& game);

// "hint": "Hint: <move>" with the move the last principal variation gives
// for the game position; nothing when it holds no move for it.
void answerHint(Game& game);
