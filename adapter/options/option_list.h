// The process-wide option table's option list (see instances.cpp and
// OptionTable::lines).
#pragma once

#include <string>
#include <vector>

std::vector<std::string> optionListLines();
