// The UCI front end: dispatch of the interface's command lines.
#pragma once

#include <string>

// Handles one line from the interface: "uci", "isready", "quit", "stop",
// "setoption", "go", "position", "ponderhit"; other lines are only logged.
// Returns false only when the engine could not be started on "isready",
// which ends the interface reader and with it the adapter.
bool handleInterfaceLine(const std::string& line);
