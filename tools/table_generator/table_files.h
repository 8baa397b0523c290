// The table files of a solved class, laid out by the engine's index family:
// one byte per entry in the value scale of retrograde.h, 127 where no legal
// position has that entry, as many entries as the engine expects of the
// file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "retrograde.h"

namespace tbgen {

// The files a class has: the strong side to move (".nbw") and, unless one
// file serves both sides, the other side to move (".nbb").
std::vector<int> tableSides(int id);

// The name of a table file, without a directory: "kqkr.nbw".
std::string tableFileName(int id, int side);

// The bytes of the file for the side (0: strong side to move), made on
// `threads` threads. Throws std::logic_error when two images of one position
// get different values or a legal position gets no entry inside the file,
// std::runtime_error when the positions beyond the value scale are not
// exactly the ones the engine knows.
std::vector<uint8_t> tableBytes(const SolvedClass& solved, int side, int threads = 1);

}  // namespace tbgen
