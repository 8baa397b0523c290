// The moves the threads of a parallel search are searching right now, at
// the deeper full nodes: a thread that comes to a move another thread is
// already on leaves it for the end of its move list and searches the next
// ones first, so that the threads spread over a node's moves instead of all
// walking the same subtree; when it comes back to the move it mostly finds
// the move's result in the transposition table. The table is only a hint: a mark lost
// to a collision or a race costs some duplicated work, never a wrong score.
#pragma once

#include <atomic>
#include <cstdint>

#include "position/position.h"
#include "position/types.h"
#include "search/move_picker.h"
#include "search/search.h"

// Remaining depth (quarter plies) from which full nodes mark their moves.
constexpr int32_t BusyMoveDepth = 16;

// A move of a position: where it sits in the table and what it holds there.
struct BusyMark {
    uint32_t slot;
    uint32_t value;  // never 0, the empty slot
};

constexpr uint32_t BusyTableBits = 13;
extern std::atomic<uint32_t> busyTable[1u << BusyTableBits];

inline BusyMark busyMark(const Position& position, Move move) {
    const uint64_t mixed =
        (position.hashKey ^ (uint64_t{move} * 0x9E3779B97F4A7C15ull)) * 0xD6E8FEB86659FD93ull;
    return BusyMark{static_cast<uint32_t>(mixed >> (64 - BusyTableBits)),
                    static_cast<uint32_t>(mixed) | 1u};
}

inline bool isBusy(const BusyMark& mark) {
    return busyTable[mark.slot].load(std::memory_order_relaxed) == mark.value;
}

inline void setBusy(const BusyMark& mark) {
    busyTable[mark.slot].store(mark.value, std::memory_order_relaxed);
}

inline void clearBusy(const BusyMark& mark) {
    uint32_t held = mark.value;
    busyTable[mark.slot].compare_exchange_strong(held, 0, std::memory_order_relaxed);
}

// A thread's moves left for later, per ply of its full nodes.
extern constinit thread_local Move deferredMoves[MaxSearchPly][PickerListSlots];
