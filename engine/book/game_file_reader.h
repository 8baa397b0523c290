// Reader of game files in portable game notation: splits the movetext into
// tokens, skips header tags and move numbers and marks the end of each game.
#pragma once

#include <cstdio>

// Size of a token buffer; a token holds at most gameTokenSize - 1 characters.
inline constexpr int gameTokenSize = 512;

// Reads the next token into token (gameTokenSize bytes): a word, a brace
// comment or a bracketed tag. The empty text at the end of the file.
void readGameToken(std::FILE* file, char* token);

// Reads the next candidate move or annotation into move (gameTokenSize
// bytes), or "OVER" at a game result. Returns 0, or -1 when the file is
// exhausted.
int readGameMove(std::FILE* file, char* move);
