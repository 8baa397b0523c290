// The process-wide option table's "setoption" (see instances.cpp and
// OptionTable::apply).
#pragma once

#include <string>

// Returns what the interface should be told about it (empty normally).
std::string applyOption(const std::string& line);
