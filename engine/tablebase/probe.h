// The tablebase probe of the search: whether the registered tables know a
// position and, if so, its exact score in the search's scale.
#pragma once

#include <cstdint>

#include "position/position.h"
#include "tablebase/registry.h"

struct TablebaseProbe {
    bool probed;    // the position passed the cheap gates and was looked up
    bool found;     // the tables know it; score holds its value
    int32_t score;  // from the side to move's view, mate distances by ply
};

// The look-up of a position that passed the cheap gates of tbProbe.
TablebaseProbe tbLookUp(const Position& position, int32_t ply);

// Looks the position up; ply is its distance from the search's root. The
// cheap gates are inline, because the search asks at every full node: no
// table is looked up while both sides have more than a queen's worth of
// material, or for more men than the largest class registered (none when no
// table is).
inline TablebaseProbe tbProbe(const Position& position, int32_t ply) {
    constexpr int32_t QueenValue = 900;
    if (position.material[White] > QueenValue && position.material[Black] > QueenValue)
        return TablebaseProbe{false, false, 0};
    const int32_t men = countSquares(occupied(position));
    if (men > tablebaseRegistry.maxPieces) return TablebaseProbe{false, false, 0};
    return tbLookUp(position, ply);
}

// The value of entry index of the table of class id and side to move: 0
// draw, above 0 a win, below 0 a loss for the side to move, 32,767 when the
// entry cannot be had.
int32_t readTableValue(int32_t id, int32_t side, uint32_t index);
