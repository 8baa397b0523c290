// The start-up settings file: engine commands, one per line.
#pragma once

#include "driver/game.h"

// Executes every line of the named file as a command; a missing file is not
// an error.
void loadSettingsFile(Game& game, const char* name);
