// The UCI "position" command: the interface's game as a start position and
// the moves played from it.
#pragma once

#include <string>

#include "board/game_track.h"

// Reads the command into game. A move that is not a legal move in
// coordinate notation (a malformed text such as h9h9, the null move 0000, an
// illegal move) ends the move list there: the game keeps the moves before it
// and the refused text is returned (empty when every move was taken).
std::string readPositionCommand(const std::string& line, GameTrack& game);
