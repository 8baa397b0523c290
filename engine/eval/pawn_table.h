// The pawn table: the pawn-only amounts of the pawn-structure term, kept per
// pair of pawn sets, so that a position whose pawns the search has met
// before skips the pass over every pawn. An entry is a pure function of the
// two sets, so the table needs no clearing and serves every position.
#pragma once

#include <cstdint>

#include "eval/king_shelter.h"
#include "position/position.h"
#include "position/types.h"

// One cache line per entry.
struct alignas(64) PawnTableEntry {
    SquareSet pawns[2];  // white's and black's pawns
    // Each side's passed pawns off its own first rank (the ones that can
    // earn the free-path bonus).
    SquareSet passed[2];
    SquareSet weak[2];  // each side's weak pawns (see PawnShape)
    // White's pawn-only amounts minus black's, with the -4 that every weak
    // pawn costs at least already counted in.
    int32_t score;
    KingShelter shelter[2];  // each side's king shelter
};

static_assert(sizeof(PawnTableEntry) == 64);

constexpr int32_t PawnTableBits = 11;
// Every search thread has its own table (constant-initialised, so that a
// look-up needs no initialisation check); each thread starts it with
// startPawnTable before its first evaluation.
extern constinit thread_local PawnTableEntry pawnTable[1 << PawnTableBits];

// Makes every entry of the calling thread's table the entry of a board
// without pawns, so that an entry never written is right for the two empty
// sets it holds.
void startPawnTable();

// Fills the entry of the two sets from scratch.
void fillPawnTableEntry(PawnTableEntry& entry, SquareSet whitePawns, SquareSet blackPawns);

// The entry of the two sets, filled first when it held another structure.
// (Every entry starts as the one of a board without pawns.)
inline const PawnTableEntry& pawnTableEntry(SquareSet whitePawns, SquareSet blackPawns) {
    const uint64_t mixed = whitePawns * 0x9E3779B97F4A7C15ull ^ blackPawns * 0xC2B2AE3D27D4EB4Full;
    PawnTableEntry& entry = pawnTable[mixed >> (64 - PawnTableBits)];
    if (entry.pawns[White] != whitePawns || entry.pawns[Black] != blackPawns)
        fillPawnTableEntry(entry, whitePawns, blackPawns);
    return entry;
}

// The entry of the position's pawns.
inline const PawnTableEntry& pawnTableEntry(const Position& position) {
    const SquareSet pawns = position.byType[Pawn];
    return pawnTableEntry(pawns & position.byColour[White], pawns & position.byColour[Black]);
}
