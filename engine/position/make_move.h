// Making and unmaking moves. makeMove updates everything incrementally
// (board, sets, material, pstScore, attack counts, key) and saves the sets
// and scalars it changes in the undo record; unmakeMove restores those from
// the record, the board's touched squares from the move, and the attack
// counts by stepping back to the table below.
#pragma once

#include <cstdint>

#include "position/position.h"
#include "position/types.h"

// Plays the move for the side to move without a legality test (the move must
// be pseudo-legal). Returns 0, or -1 without touching the position when the
// history has no free slot left (ply == HistoryCapacity); a refused move must
// not be unmade.
int32_t makeMove(Position& position, Move move);
// Takes back the move at ply - 1.
void unmakeMove(Position& position);
// Passes the turn (search only). Returns 0, or -1 like makeMove when the
// history is full.
int32_t makeNullMove(Position& position);
void unmakeNullMove(Position& position);
// Hands the turn to the other side as a step of the game (the side-to-move
// commands): recorded in the history as a null move, with the key before it
// kept for the repetition walk, so that unmakeNullMove restores the
// position exactly (side, en-passant right and key). Returns -1 like
// makeNullMove when the history is full.
int32_t passTurn(Position& position);
// True when the history's last entry is such a step.
inline bool lastStepWasPass(const Position& position) {
    return position.ply > 1 && position.movesPlayed[position.ply - 1] == NullMove;
}
// Sets pstScore from scratch at the current phase.
void recomputePstScore(Position& position);
// The from-scratch piece-square sum behind recomputePstScore (white minus black).
int32_t pstScoreFromScratch(const Position& position);
