// Search request translation: a UCI "go" becomes the xboard commands that
// bring the engine's game in step with the interface's and start its search.
#pragma once

#include <string>

// Handles a whole "go" line (from the interface, or built for "ponderhit").
void translateGo(const std::string& line);
