// The engine's thinking lines and analysis status lines, turned into UCI
// "info" lines.
#pragma once

#include <string>
#include <vector>

// True for the shape of a thinking line: at least four words, the first
// starting with a digit, the second with a digit, "-" or "+", the third and
// fourth with a digit.
bool isThinkingLine(const std::vector<std::string>& words);

void handleThinkingLine(const std::vector<std::string>& words);
// "stat01:" time nodes ply movesLeft movesTotal move.
void handleStatusLine(const std::vector<std::string>& words);
