// A game as a start position and the moves played from it, and the
// adapter's two games: the interface's (guiGame) and the engine's (engineGame).
#pragma once

#include <mutex>

#include "board/adapter_board.h"
#include "board/move_record.h"

constexpr int GameTrackCapacity = 1024;

struct GameTrack {
    AdapterBoard start;
    MoveRecord moves[GameTrackCapacity];

    // Clears the start position and empties every record.
    void reset();
    // The number of records before the first empty one; a completely filled
    // array counts as 0 (an even count, so the side to move still follows).
    int count() const;
    // The number of records before the first empty one, up to the capacity.
    int filled() const;
};

// The board reached from the start position by all moves of the game.
void boardAfterGame(const GameTrack& game, AdapterBoard& board);

// True when Black is to move after the moves of guiGame: its start
// position's side to move and the parity of its move count. Takes
// gameRecordsLock.
bool blackToMoveInGuiGame();

// The position of the interface's last "position" command.
extern GameTrack guiGame;
// The game as the engine knows it: what it was sent and what it played.
extern GameTrack engineGame;

// Guards guiGame, engineGame and the moves remembered from the engine's
// output, which the interface reader, the engine reader and the timer all
// touch. Held only around reading or changing the records, never while
// waiting on a pipe; recursive so that one handler may call another.
extern std::recursive_mutex gameRecordsLock;
