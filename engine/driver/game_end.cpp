// Game end: checkmate after every move, draws by rule after the engine's own
// moves, and the result lines.
#include "driver/game_end.h"

#include <cstdio>

#include "platform/clock.h"
#include "position/make_move.h"
#include "position/move_generation.h"

namespace {

bool isIrreversible(const Position& position, int index) {
    return position.undo[index].captured != 0 || movingKind(position.movesPlayed[index]) == Pawn;
}

}  // namespace

void printResult(int code) {
    switch (code) {
        case WhiteMates:
            std::printf("1-0 {White Mates}\n");
            break;
        case BlackMates:
            std::printf("0-1 {Black Mates}\n");
            break;
        case WhiteResigns:
            std::printf("0-1 {White Resigns}\n");
            break;
        case BlackResigns:
            std::printf("1-0 {Black Resigns}\n");
            break;
        case DrawByRule:
            std::printf("1/2-1/2 {Draw}\n");
            break;
        default:
            return;
    }
    std::fflush(stdout);
}

bool drawByRule(const Position& position) {
    const int k = position.ply;
    // A capture or pawn move among the last two moves leaves no room for a
    // repetition or for 100 reversible plies. The backward walk below only
    // looks from the third move back, so without this test a capture made
    // after 100 reversible plies would wrongly be claimed as a draw.
    for (int index = k - 1; index >= k - 2 && index >= 1; --index) {
        if (isIrreversible(position, index)) return false;
    }
    int count = 0;
    int i = k - 2;
    while (i > 1) {
        if (isIrreversible(position, i - 1)) {
            i = i - 1;
            break;
        }
        if (isIrreversible(position, i - 2)) {
            i = i - 2;
            break;
        }
        if (position.undo[i - 2].hashKey == position.hashKey && ++count == 2) return true;
        i -= 2;
    }
    return k - i > 100;
}

void mateTest(Game& game) {
    Position& position = game.position;
    if (!sideToMoveInCheck(position)) return;
    Move moves[MoveListSlots + 1];
    if (legalMoves(position, moves) != 0) return;
    EngineState& state = game.state;
    if (state.analyzeMode || state.forceMode) return;
    state.forceMode = 1;
    printResult(position.sideToMove == White ? BlackMates : WhiteMates);
    state.playing = 0;
}

int playGameMove(Game& game, Move move) {
    Position& position = game.position;
    // A game may not use up the history the search needs below it. The
    // legality test is made on the move itself: made, and taken back when it
    // leaves the mover's king attacked (the same test as isLegalMove).
    if (historyFull(position) || !isGeneratedMove(position, move)) return -1;
    makeMove(position, move);
    if (moverLeftInCheck(position)) {
        unmakeMove(position);
        return -1;
    }
    recomputePstScore(position);
    mateTest(game);
    game.state.lastMoveTime = nowMs();
    position.ttAge = (position.ttAge + 1) % 8;
    return 0;
}
