// applyOption: the setting handler for a whole "setoption" line, used by
// the UCI front end and by the [OPTIONS] section of the configuration file.
#pragma once

#include <string>

// Returns what the interface should be told about it (empty normally).
std::string applyOption(const std::string& line);
