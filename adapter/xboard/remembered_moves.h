// Moves remembered from the engine's output: the best and ponder moves of
// its last variation, its hint, and the ponder move announced to the
// interface. Read and written under gameRecordsLock.
#pragma once

#include "board/move_record.h"

struct RememberedMoves {
    MoveRecord savedBestMove;
    MoveRecord savedPonderMove;
    MoveRecord hintMove;
    MoveRecord announcedPonderMove;
    bool ponderOnAnnounced = false;

    // Forgets the four moves (ponderOnAnnounced is left as it is).
    void clearMoves();
};

extern RememberedMoves rememberedMoves;
