// The option lines of the "uci" answer: the extra options and the built-in
// settings with their current values, filtered by the VisibleList.
#pragma once

#include <string>
#include <vector>

// Every visible option line, in order, without line feeds. The "uci"
// handler sends each with sendToInterface.
std::vector<std::string> optionListLines();
