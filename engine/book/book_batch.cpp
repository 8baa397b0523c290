// Counting positions in the batch and adding them to the book table.
#include "book/book_batch.h"

#include <cstring>

#include "book/book_table.h"

namespace {

int32_t homeIndexSlot(HashKey key, Colour side) {
    const uint64_t mixed = (key ^ static_cast<uint64_t>(side)) * 0x9E3779B97F4A7C15ull;
    return static_cast<int32_t>(mixed >> 52);  // 12 bits: 4096 slots
}

}  // namespace

// A position is its key and its side to move: the key has no side-to-move
// term, and the same placement with the other side to move belongs in the
// other array of the table.
void countBatchPosition(BookBatch& batch, HashKey key, Colour side) {
    int32_t slot = homeIndexSlot(key, side);
    for (;; slot = (slot + 1) % BookBatch::IndexSlots) {
        const int32_t held = batch.index[slot];
        if (held == 0) break;
        BatchPosition& position = batch.positions[held - 1];
        if (position.key == key && position.side == side) {
            if (position.count < BookBatchCountLimit) ++position.count;
            batch.lastTouched = held - 1;
            return;
        }
    }
    batch.positions[batch.used] = BatchPosition{key, side, 1};
    batch.lastTouched = batch.used++;
    batch.index[slot] = static_cast<int16_t>(batch.used);
}

int32_t flushBookBatch(BookBatch& batch) {
    int32_t relevant = 0;
    // The table's slots are spread over 12 MiB: each is fetched a few
    // positions ahead of its addition.
    constexpr int32_t ahead = 8;
    for (int32_t i = 0; i < batch.used && i < ahead; ++i)
        prefetchBookSlot(batch.positions[i].side, batch.positions[i].key);
    for (int32_t i = 0; i < batch.used; ++i) {
        if (i + ahead < batch.used)
            prefetchBookSlot(batch.positions[i + ahead].side, batch.positions[i + ahead].key);
        const BatchPosition& position = batch.positions[i];
        if (position.count > 3) ++relevant;
        bookAdd(position.side, position.key, position.count);
    }
    batch.used = 0;
    std::memset(batch.index, 0, sizeof batch.index);
    return relevant;
}
