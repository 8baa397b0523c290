// The piece values every module reads.
#include "position/position.h"

#include "position/types.h"

int32_t pieceValue[8] = {0, 100, 500, 300, 320, 900, 0, 0};
