// Legal move generation on the adapter's board, making moves, and the
// attack test behind both.
#pragma once

#include "board/adapter_board.h"
#include "board/move_record.h"

// True when a piece of colour byColour attacks the square.
bool isSquareAttacked(const AdapterBoard& board, int square, int byColour);

// True when the king of the given colour stands on the board and is attacked.
bool isKingAttacked(const AdapterBoard& board, int colour);

// Fills the list with the legal moves of the side to move, in generation
// order (squares a1..h8, each piece's moves in its fixed direction order),
// with every illegal move replaced by the last one of the list.
void generateLegalMoves(const AdapterBoard& board, MoveList& list);

// Makes a move without any legality test, storing castling rights, the
// en-passant square and the half-move clock of before the move in it.
void makeBoardMove(AdapterBoard& board, MoveRecord& move);

// Makes the move when it is legal (matched by origin, destination and
// promotion piece); the record is then completed from the generator's copy.
// Returns false and leaves the board unchanged when it is not legal.
bool applyBoardMove(AdapterBoard& board, MoveRecord& move);
