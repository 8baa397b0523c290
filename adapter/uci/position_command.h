// The UCI "position" command: the interface's game as a start position and
// the moves played from it, recorded in guiGame.
#pragma once

#include <string>

void handlePositionCommand(const std::string& line);
