// The process-wide option table's visible list (see instances.cpp and
// OptionTable).
#pragma once

#include <string>

void addVisibleNames(const std::string& commaSeparated);
bool isOptionVisible(const std::string& name);
void clearVisibleList();
