// The game's earlier part: moved out of the position's history when it
// fills up, replayed from the first position when it is needed again.
#include "driver/game_history.h"

#include <cstdlib>

#include "position/make_move.h"
#include "position/setup.h"

namespace {

// Plies of the position's history the game may use; the rest is the
// search's (historyFull).
constexpr int32_t GameHistoryPlies = HistoryCapacity - SearchPlyReserve;
// Plies the history keeps when it fills up: far more than the repetition
// and fifty-move walks look back (a hundred plies and the current one).
constexpr int32_t KeptPlies = GameHistoryPlies / 2;

// One step of the game as the commands make it: a move, or a change of the
// side to move.
void replayStep(Position& position, Move step) {
    if (step == NullMove) {
        passTurn(position);
        return;
    }
    makeMove(position, step);
    recomputePstScore(position);
}

void takeBackStep(Position& position) {
    if (lastStepWasPass(position)) {
        unmakeNullMove(position);
    } else {
        unmakeMove(position);
    }
}

// Moves the history's steps up to the last KeptPlies out into the record.
void moveOutOlderPart(Game& game) {
    Position& position = game.position;
    const int32_t firstKept = position.ply - KeptPlies;
    Move kept[KeptPlies];
    for (int32_t i = 0; i < KeptPlies; ++i) kept[i] = position.movesPlayed[firstKept + i];
    for (int32_t i = 0; i < KeptPlies; ++i) takeBackStep(position);
    for (int32_t i = 1; i < firstKept; ++i)
        game.earlierMoves[game.earlierPlies++] = position.movesPlayed[i];
    restartHistory(position);
    for (int32_t i = 0; i < KeptPlies; ++i) replayStep(position, kept[i]);
}

// Every step of the game from its first position into the record's list;
// their number.
int32_t listAllSteps(Game& game) {
    const Position& position = game.position;
    int32_t total = game.earlierPlies;
    for (int32_t i = 1; i < position.ply; ++i) game.earlierMoves[total++] = position.movesPlayed[i];
    return total;
}

// The first position again, with what the commands set on the game (the
// table age, the engine's colour) kept.
void returnToFirstPosition(Game& game) {
    Position& position = game.position;
    const int32_t ttAge = position.ttAge;
    const int32_t computerSide = position.computerSide;
    position = game.firstPosition;
    position.ttAge = ttAge;
    position.computerSide = computerSide;
    game.earlierPlies = 0;
}

}  // namespace

int32_t gamePly(const Game& game) {
    return game.earlierPlies + game.position.ply;
}

void recordGameStart(Game& game) {
    game.firstPosition = game.position;
    game.earlierPlies = 0;
}

bool makeRoomForMove(Game& game) {
    if (gamePly(game) >= LongestGamePlies) return false;
    if (historyFull(game.position)) moveOutOlderPart(game);
    return true;
}

void bringBackEarlierMoves(Game& game) {
    const Position& position = game.position;
    if (game.earlierPlies == 0) return;
    int32_t ply = position.ply;
    while (ply > 1 && position.movesPlayed[ply - 1] == NullMove) --ply;
    if (ply > 1) return;
    // Replayed with room made as in play, the history ends up holding the
    // game's last plies again. Each step moved out on the way goes back to
    // its own place in the list, behind the step being replayed.
    const int32_t total = listAllSteps(game);
    returnToFirstPosition(game);
    for (int32_t i = 0; i < total; ++i) {
        makeRoomForMove(game);
        replayStep(game.position, game.earlierMoves[i]);
    }
}

void keepGameFromItsStart(Game& game) {
    if (game.earlierPlies == 0) return;
    const int32_t total = listAllSteps(game);
    returnToFirstPosition(game);
    for (int32_t i = 0; i < total && !historyFull(game.position); ++i)
        replayStep(game.position, game.earlierMoves[i]);
    // The decided-game mark stays within the plies kept.
    int32_t& decisive = game.state.decisivePly;
    if (std::abs(decisive) > game.position.ply)
        decisive = decisive > 0 ? game.position.ply : -game.position.ply;
}
