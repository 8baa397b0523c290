// The adapter's move reader: on the position of the first line (a FEN, or
// the initial position when empty), every further line is read as a move;
// a move read is legal, and its coordinate and algebraic texts read back as
// the same move. Boards without exactly one king a side are not positions
// of chess (algebraic notation has no way to tell two kings apart): such a
// FEN is only read.
#include "board/fen.h"
#include "board/move_generation.h"
#include "board/move_notation.h"
#include "fuzz_input.h"

namespace {

int kingCount(const AdapterBoard& board, int king) {
    int count = 0;
    for (int square = 0; square < 128; ++square)
        count += onBoard(square) && board.squares[square] == king;
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> lines = fuzz::lines(data, size);
    AdapterBoard board;
    readFen(board, lines[0].empty() ? std::string(InitialFen) : lines[0]);
    if (kingCount(board, WhiteKing) != 1 || kingCount(board, BlackKing) != 1 ||
        isKingAttacked(board, 1 - board.sideToMove))
        return 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        MoveRecord move = readMoveText(board, lines[i]);
        if (move.empty()) continue;
        for (const std::string& text : {writeCoordinate(move), writeAlgebraic(board, move, false),
                                        writeAlgebraic(board, move, true)}) {
            if (!sameMove(readMoveText(board, text), move))
                fuzz::fail("a written move reads back otherwise", lines[i] + " -> " + text);
        }
        if (!applyBoardMove(board, move)) fuzz::fail("a move read is not legal", lines[i]);
    }
    return 0;
}
