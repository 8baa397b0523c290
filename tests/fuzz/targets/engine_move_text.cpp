// Move text: on the position of the first line (a FEN, or the initial
// position when it is not one), every further line is read as a move. A
// move read must be legal when the reader says so, and the coordinate text
// written for a legal move must read back as the same move.
#include "fuzz_input.h"
#include "position/attack_tables.h"
#include "position/consistency.h"
#include "position/make_move.h"
#include "position/move_generation.h"
#include "position/move_text.h"
#include "position/setup.h"

namespace {

Position position;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    buildAttackTables();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> lines = fuzz::lines(data, size);
    newGame(position);
    if (setupFromFenLine(position, lines[0].c_str()) != 0) newGame(position);
    for (size_t i = 1; i < lines.size() && !historyFull(position); ++i) {
        const Move move = parseMove(position, lines[i].c_str());
        if (!isLegalMove(position, move)) continue;
        char text[8];
        formatMove(move, text);
        if (parseMove(position, text) != move)
            fuzz::fail("the written move reads back otherwise", text);
        makeMove(position, move);
        if (const char* fault = findInconsistency(position)) fuzz::fail(fault, lines[i]);
    }
    return 0;
}
