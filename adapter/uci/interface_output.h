// The single path by which lines reach the chess interface.
#pragma once

#include <functional>
#include <string>

// Writes one line to standard output in one write (a line feed appended when
// missing) under the interface write lock, and logs it with the tag "C<".
// An empty text is ignored.
void sendToInterface(const std::string& text);

// Replaces the destination of the interface lines (standard output when
// unset); the replacement receives each complete line with its line feed.
// For tests that run the front end inside their own process.
void setInterfaceWriter(std::function<void(const std::string&)> writer);
