// The moves remembered from the engine's output.
#include "xboard/remembered_moves.h"

RememberedMoves rememberedMoves;

void RememberedMoves::clearMoves() {
    savedBestMove = MoveRecord{};
    savedPonderMove = MoveRecord{};
    hintMove = MoveRecord{};
    announcedPonderMove = MoveRecord{};
}
