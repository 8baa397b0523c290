// Move texts on the adapter's board: reading coordinate or algebraic
// notation, and writing coordinate or standard algebraic notation.
#pragma once

#include <string>

#include "board/adapter_board.h"
#include "board/move_record.h"

// The one legal move the text denotes (coordinate notation such as e2e4 or
// e7e8q, long or short algebraic notation, castling with letters or zeros).
// Otherwise an empty record with status MoveTextTooShort or MoveTextNoMatch.
MoveRecord readMoveText(const AdapterBoard& board, const std::string& text);

// Origin, destination and a lower-case promotion letter, for example e7e8q.
std::string writeCoordinate(const MoveRecord& move);

// Standard algebraic notation of a legal move, with "=" before a promotion
// piece when equalsSign is set; empty when the move is not legal.
std::string writeAlgebraic(const AdapterBoard& board, const MoveRecord& move, bool equalsSign);

// The square in coordinate form, for example e4.
std::string squareName(int square);
