// VisibleList: the option names that a configuration file allows in the
// option list of the "uci" answer. Without a list every option is shown.
#pragma once

#include <string>

// Adds the comma-separated names (each trimmed; empty names skipped).
void addVisibleNames(const std::string& commaSeparated);
// True when there is no list or the name is in it (exact match). The name
// "Extras" stands for all extra options.
bool isOptionVisible(const std::string& name);
void clearVisibleList();
