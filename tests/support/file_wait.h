// Waiting for a program to write something into a file (a log), with a
// bound.
#pragma once

#include <string>

// True once the file holds the text, false when timeoutMs pass first.
bool waitForFileText(const std::string& path, const std::string& text, int timeoutMs);
