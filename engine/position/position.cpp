// The two position instances and the piece values every module reads.
#include "position/position.h"

#include "position/types.h"

int32_t pieceValue[8] = {0, 100, 500, 300, 320, 900, 0, 0};

// Plain globals, as every table of the engine: both records start zeroed,
// are never allocated, and every operation receives the one it works on.
Position gamePosition;
Position searchPosition;
