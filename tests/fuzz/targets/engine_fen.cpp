// FEN set-up: any text either is refused, leaving the position as it was,
// or gives a consistent position in which every legal move is made and
// unmade back to the same position.
#include <cstring>

#include "fuzz_input.h"
#include "position/attack_tables.h"
#include "position/consistency.h"
#include "position/make_move.h"
#include "position/move_generation.h"
#include "position/setup.h"

namespace {

Position position;

bool samePosition(const Position& a, const Position& b) {
    return a.hashKey == b.hashKey && a.sideToMove == b.sideToMove && a.ply == b.ply &&
           std::memcmp(a.board, b.board, sizeof a.board) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    buildAttackTables();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    newGame(position);
    const std::string fen = fuzz::lines(data, size)[0];
    static Position before;
    before = position;
    if (setupFromFenLine(position, fen.c_str()) != 0) {
        if (!samePosition(before, position)) fuzz::fail("a refused FEN changed the position", fen);
        return 0;
    }
    if (const char* fault = findInconsistency(position)) fuzz::fail(fault, fen);
    Move moves[256];
    const int count = legalMoves(position, moves);
    static Position start;
    start = position;
    for (int i = 0; i < count; ++i) {
        makeMove(position, moves[i]);
        if (const char* fault = findInconsistency(position)) fuzz::fail(fault, fen);
        unmakeMove(position);
        if (!samePosition(start, position)) fuzz::fail("unmake did not restore the position", fen);
    }
    return 0;
}
