// Export of the book as a game file: a header, then the tree of book moves
// from the start position as one line of movetext, the first book move of
// each position (in generation order) as the main line and the others as
// variations in parentheses, each with its stored value as a comment.
#pragma once

#include <cstdint>
#include <cstdio>

#include "position/position.h"

// Plies below which the tree is followed.
inline constexpr int32_t BookExportDepth = 40;

// Writes the header and the tree from the position (restored afterwards).
// Returns 0, or -1 when writing failed.
int32_t exportBook(std::FILE* out, Position& position);
