// The table of moves being searched and each thread's list of moves left
// for later.
#include "search/busy_moves.h"

std::atomic<uint32_t> busyTable[1u << BusyTableBits];

constinit thread_local Move deferredMoves[MaxSearchPly][PickerListSlots]{};
