// Game records: start position and move list.
#include "board/game_track.h"

#include "board/move_generation.h"

// Keeps a game as a start position plus records that end at the first empty one, and rebuilds the
// current board by replaying them in order.
void GameTrack::reset() {
    start.clear();
    for (MoveRecord& move : moves) move = MoveRecord{};
}

int GameTrack::filled() const {
    int n = 0;
    while (n < GameTrackCapacity && !moves[n].empty()) ++n;
    return n;
}

int GameTrack::count() const {
    const int n = filled();
    return n == GameTrackCapacity ? 0 : n;
}

void boardAfterGame(const GameTrack& game, AdapterBoard& board) {
    board.copy(game.start);
    const int n = game.filled();
    for (int i = 0; i < n; ++i) {
        // Replayed from a copy, because makeBoardMove writes the previous board state into the
        // record.
        MoveRecord move = game.moves[i];
        makeBoardMove(board, move);
    }
}
