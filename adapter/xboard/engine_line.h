// The xboard back end: every line the engine writes, turned into UCI.
#pragma once

#include <string>

// Handles one engine line: features, "move", "Hint:", results and
// resignation, thinking lines and status lines. Always returns true (the
// engine reader ends only when the pipe closes).
bool handleEngineLine(const std::string& line);
