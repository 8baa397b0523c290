/*
 * Answers single-byte table lookups out of a fixed set of decoded blocks, reading a block from its
 * file only when no slot holds it. A slot holding a block is on two doubly linked lists at once,
 * the recency list and the list of its bucket in the registry, while an unused one is only on the
 * free list. fetchEntryByte moves slots between these lists, and initBlockCache must have laid
 * them out before its first miss. Files are opened lazily, and closing them leaves the cached
 * blocks valid.
 */
#include "tablebase/block_cache.h"

#include <cstdlib>
#include <new>

#include "tablebase/registry.h"

namespace {

constexpr uint32_t PlainBlockBytes = 8192;

struct BlockCache {
    CacheSlot* slots;
    int32_t slotCount;
    CacheSlot* newest;  // head of the recency list
    CacheSlot* oldest;  // its tail
    CacheSlot* free;    // unused slots, linked through older
    int64_t reads;
};
BlockCache cache;

void unlinkRecency(CacheSlot* slot) {
    if (slot->newer != nullptr)
        slot->newer->older = slot->older;
    else
        cache.newest = slot->older;
    if (slot->older != nullptr)
        slot->older->newer = slot->newer;
    else
        cache.oldest = slot->newer;
}

void linkNewest(CacheSlot* slot) {
    slot->newer = nullptr;
    slot->older = cache.newest;
    if (cache.newest != nullptr)
        cache.newest->newer = slot;
    else
        cache.oldest = slot;
    cache.newest = slot;
}

void unlinkBucket(CacheSlot* slot, CacheSlot*& head) {
    if (slot->bucketPrevious != nullptr)
        slot->bucketPrevious->bucketNext = slot->bucketNext;
    else
        head = slot->bucketNext;
    if (slot->bucketNext != nullptr) slot->bucketNext->bucketPrevious = slot->bucketPrevious;
}

void linkBucketFront(CacheSlot* slot, CacheSlot*& head) {
    slot->bucketPrevious = nullptr;
    slot->bucketNext = head;
    if (head != nullptr) head->bucketPrevious = slot;
    head = slot;
}

// Returned by reference, so that unlinkBucket can rewrite the head kept in the registry when the
// slot is first in its bucket.
CacheSlot*& bucketOf(int32_t id, int32_t side, uint32_t k) {
    return tablebaseRegistry.entry[id].side[side].buckets[k % BucketsPerTable];
}

// A slot for a new block: a free one, else the least recently used one,
// taken off the lists it is on.
CacheSlot* takeSlot() {
    CacheSlot* slot = cache.free;
    if (slot != nullptr) {
        cache.free = slot->older;
        return slot;
    }
    // An empty free list means that every slot is on the recency list, so oldest is not null once
    // the pool is laid out.
    slot = cache.oldest;
    unlinkRecency(slot);
    // The slot still names its old block here; the caller overwrites these fields only afterwards.
    unlinkBucket(slot, bucketOf(slot->id, slot->side, slot->block));
    return slot;
}

bool openSideFile(TablebaseSide& side) {
    if (side.file != nullptr) return true;
    side.file = openTableFile(side.path);
    if (side.file == nullptr) {
        // The system's limit on open files may be the cause.
        closeAllTableFiles();
        side.file = openTableFile(side.path);
    }
    return side.file != nullptr;
}

// Reads block k of the table side into the slot; false when it cannot.
bool readBlock(TablebaseSide& side, uint32_t k, uint32_t offset, CacheSlot* slot) {
    if (!openSideFile(side)) return false;
    ++cache.reads;
    if (side.decoder != nullptr) {
        const BlockDecoder& decoder = *side.decoder;
        if (tablebaseRegistry.decodeContext == nullptr ||
            !decodeBlock(decoder, side.file, k, *tablebaseRegistry.decodeContext, slot->data))
            return false;
        slot->bytes = blockBytes(decoder, k);
    } else {
        bool failed = false;
        if (!seekTableFile(side.file, uint64_t{k} * PlainBlockBytes)) return false;
        slot->bytes =
            static_cast<uint32_t>(readTableFile(side.file, slot->data, PlainBlockBytes, failed));
        if (failed) return false;
    }
    // An offset past the block's data counts as a failed read, which makes fetchEntryByte drop the
    // table side.
    return offset < slot->bytes;
}

// A table side that can no longer be read leaves the registry until the
// next "tbpath".
void dropTableSide(TablebaseSide& side) {
    // With path null, later misses fail without touching a file, while blocks still cached go on
    // being found.
    std::free(side.path);
    side.path = nullptr;
    closeTableFile(side.file);
    side.file = nullptr;
}

}  // namespace

void initBlockCache(uint8_t* pool, size_t poolBytes) {
    // The records come first and the data areas after them: 4,194,304 bytes make 4194304 / 8284 =
    // 506 slots, with data from byte 28,336.
    const size_t slotCount = poolBytes / (CacheSlotRecordBytes + CacheSlotDataBytes);
    if (slotCount == 0) return;
    // Must precede the reset, since closeAllTableFiles does nothing when slotCount is 0 and the
    // files would stay open.
    closeAllTableFiles();
    cache = BlockCache{};
    cache.slotCount = static_cast<int32_t>(slotCount);
    uint8_t* data = pool + slotCount * CacheSlotRecordBytes;
    CacheSlot* previous = nullptr;
    for (size_t i = 0; i < slotCount; ++i) {
        CacheSlot* slot = new (pool + i * CacheSlotRecordBytes) CacheSlot{};
        slot->data = data + i * CacheSlotDataBytes;
        if (previous != nullptr)
            previous->older = slot;
        else
            cache.free = slot;
        previous = slot;
    }
    // Old bucket heads would point at slots that the new layout has just made free.
    for (TablebaseEntry& entry : tablebaseRegistry.entry)
        for (TablebaseSide& side : entry.side)
            if (side.buckets != nullptr)
                for (int32_t b = 0; b < BucketsPerTable; ++b) side.buckets[b] = nullptr;
}

int32_t blockCacheSlots() {
    return cache.slotCount;
}

int64_t blockCacheReads() {
    return cache.reads;
}

int32_t fetchEntryByte(int32_t id, int32_t side, uint32_t k, uint32_t offset) {
    TablebaseSide& record = tablebaseRegistry.entry[id].side[side];
    // A reference, because takeSlot may evict a slot from this same bucket and change its head
    // before linkBucketFront uses it.
    CacheSlot*& head = record.buckets[k % BucketsPerTable];
    for (CacheSlot* slot = head; slot != nullptr; slot = slot->bucketNext) {
        if (slot->block != k) continue;
        if (slot != cache.newest) {
            unlinkRecency(slot);
            linkNewest(slot);
        }
        if (slot != head) {
            unlinkBucket(slot, head);
            linkBucketFront(slot, head);
        }
        // A short last block holds nothing beyond its bytes.
        if (offset >= slot->bytes) return TableValueUnavailable;
        return static_cast<int8_t>(slot->data[offset]);
    }

    CacheSlot* slot = takeSlot();
    slot->id = id;
    slot->side = side;
    slot->block = k;
    if (record.path == nullptr || !readBlock(record, k, offset, slot)) {
        dropTableSide(record);
        slot->older = cache.free;
        cache.free = slot;
        return TableValueUnavailable;
    }
    // Linked only after a successful read, so a lookup cannot find a slot with half-filled data.
    linkNewest(slot);
    linkBucketFront(slot, head);
    return static_cast<int8_t>(slot->data[offset]);
}

void closeAllTableFiles() {
    if (cache.slotCount == 0) return;
    for (TablebaseEntry& entry : tablebaseRegistry.entry) {
        for (TablebaseSide& side : entry.side) {
            closeTableFile(side.file);
            side.file = nullptr;
        }
    }
}
