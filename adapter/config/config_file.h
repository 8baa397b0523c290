// The configuration file: choosing it from the command line and reading its
// [ENGINE], [OPTIONS] and [EXTRAS] sections.
#pragma once

#include <string>
#include <vector>

inline constexpr const char* kDefaultConfigFile = "Relayo.eng";

// False when the file cannot be opened for reading.
bool readConfigFile(const std::string& fileName);

// The command-line arguments after the program name, joined with single
// spaces and trimmed; empty or unreadable means "Relayo.eng" instead.
// Returns the name of the file that was read (or tried last).
std::string readChosenConfigFile(const std::vector<std::string>& arguments);
