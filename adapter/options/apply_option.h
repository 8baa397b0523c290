// applyOption: the setting handler for a whole "setoption" line, used by
// the UCI front end and by the [OPTIONS] section of the configuration file.
#pragma once

#include <string>

void applyOption(const std::string& line);
