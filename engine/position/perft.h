// Move-path enumeration (perft) for checking the generators and make/unmake,
// and the "perft" command-line mode of the engine program.
#pragma once

#include <cstdint>

#include "position/position.h"

// Leaf count to the given depth: inner moves made once and tested, the last
// ply counted without making its moves (countLegalMoves).
uint64_t perftBulk(Position& position, int32_t depth);
// Leaf count to the given depth through legalMoves.
uint64_t perftLegal(Position& position, int32_t depth);
// Leaf count to the given depth the way the search generates: the evasion
// pair when in check, the normal pair otherwise, then make and reject the
// moves that leave the mover's king attacked.
uint64_t perftStaged(Position& position, int32_t depth);

// "perft FILE [MAXDEPTH]" runs every line of an EPD file (FEN then ";Dn count"
// fields) by bulk counting, and the staged generators one ply less deep as a
// check; "perft DEPTH FEN..." prints each root move's count and the total.
// argv[1] is "perft". Returns the exit status: 0 only when everything passed.
int runPerftMode(int argc, char* argv[]);
