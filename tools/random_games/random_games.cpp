// Writes random legal games in portable game notation (coordinate move
// text, which the engine reads like algebraic text) to standard output:
//   random_games COUNT [SEED] [PLIES]
// Each game has a header, up to PLIES (default 80) plies of moves drawn
// uniformly from the legal ones (fewer when a mate or stalemate comes
// first) and a result. The same seed gives the same file on every machine.
#include <cstdio>
#include <cstdlib>
#include <random>

#include "position/attack_tables.h"
#include "position/make_move.h"
#include "position/move_generation.h"
#include "position/move_text.h"
#include "position/position.h"
#include "position/setup.h"

namespace {

Position board;

void writeGame(std::mt19937& random, int number, int plies) {
    static const char* const results[] = {"1-0", "0-1", "1/2-1/2"};
    const char* result = results[random() % 3];
    std::printf("[Event \"Random game %d\"]\n[Result \"%s\"]\n\n", number, result);
    newGame(board);
    for (int ply = 0; ply < plies; ++ply) {
        Move moves[MoveListSlots];
        const int32_t count = legalMoves(board, moves);
        if (count == 0) break;
        const Move move = moves[random() % static_cast<unsigned>(count)];
        char text[8];
        formatMove(move, text);
        if (ply % 2 == 0) std::printf("%d. ", ply / 2 + 1);
        std::printf("%s%s", text, ply % 16 == 15 ? "\n" : " ");
        makeMove(board, move);
    }
    std::printf("%s\n\n", result);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: random_games COUNT [SEED] [PLIES]\n");
        return 2;
    }
    const int games = std::atoi(argv[1]);
    std::mt19937 random(argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 1u);
    const int plies = argc > 3 ? std::atoi(argv[3]) : 80;
    buildAttackTables();
    for (int number = 1; number <= games; ++number) writeGame(random, number, plies);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
