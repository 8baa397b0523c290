// From-scratch consistency checks of a position: every invariant of the
// record recounted without the incremental bookkeeping. Debug builds assert
// them after every make and unmake; tests call them in any build.
#pragma once

#include <cstdint>

#include "position/position.h"
#include "position/types.h"

// Material counters after newGame differ from the pieces' sum by this much
// per colour (the game starts from a fixed 3710 against a sum of 3940).
constexpr int32_t NewGameMaterialOffset = 3710 - 3940;

// Checks sets against board, the rotated sets, king squares, attack counts
// recounted, material (the pieces' sum, plus the same setup offset for both
// colours: 0 or NewGameMaterialOffset) and the side/ep/castling fields.
// Returns nullptr when consistent, else a short description of the first
// fault found.
const char* findInconsistency(const Position& position);

// The part of a position that determines how its key and its piece-square
// score change over one move.
struct ChangeSnapshot {
    int8_t colourOn[64];  // -1 empty, else the colour of the piece
    int8_t kindOn[64];
    uint8_t castleRights[4];
    int32_t epSquare;
    HashKey hashKey;
    int32_t pstScore;
    int32_t pstFromScratch;  // the piece-square sum at the current phase
    int32_t totalMaterial;
};
ChangeSnapshot takeChangeSnapshot(const Position& position);

// Checks the key after a change (make or unmake) from the snapshot taken
// before it: every square whose piece changed XORs the old and the new
// piece key, the en-passant key of the old and the new square is XORed, and
// every castling right that changed XORs its key. Returns nullptr when the
// key is right, else a description.
const char* findKeyTransitionError(const ChangeSnapshot& before, const Position& after);

// Checks pstScore after making the move from the snapshot taken before it.
// Make takes every piece-square term at the phase of the material of that
// moment, so pstScore keeps the phases at which its terms were added and is
// not in general the from-scratch sum. When the material stays within one
// phase throughout the move (it dips below the before and after values by at
// most the piece lifted: the mover, the castling rook, or the promoted piece),
// every term of the move was taken at that phase, and the change of pstScore
// must equal the change of the from-scratch sum. Other moves are not checked.
// Returns nullptr when right or not checkable, else a description.
const char* findPstTransitionError(const ChangeSnapshot& before, const Position& after, Move move);
// Whether findPstTransitionError can check this move.
bool pstTransitionCheckable(const ChangeSnapshot& before, const Position& after, Move move);
