// The settings an xboard interface can show and change: the endgame table
// format it may give a path for ("feature egt" and "egtpath"), and the
// options of its engine settings dialog ("feature option" and "option
// NAME=VALUE"), each mapped onto the engine's own command for it.
#pragma once

#include "driver/game.h"

// The "feature egt" and "feature option" lines of "protover", with the
// current values as the dialog's defaults.
void announceSettingFeatures(const Game& game);

// "tbpath", "egtpath" and the path option: registers the tables of the
// directory list and keeps it as the path option's value.
void setTablePath(const char* list);

// "egtpath FORMAT PATH": the path of the engine's own table format
// ("tarnwick"), the rest of the line, as "tbpath" takes it; another format
// is refused with an error line.
void egtpathCommand(const char* line);

// "option NAME=VALUE" (or "option NAME" for a button) from the dialog.
void optionCommand(Game& game, const char* line);
