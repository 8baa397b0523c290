// The block cache: recently used 8,192-byte blocks of table data, already
// decoded, in one fixed pool shared by every table, looked up through
// per-table buckets and replaced least recently used first. It also owns
// the open files of the registered tables.
#pragma once

#include <cstddef>
#include <cstdint>

// What fetchEntryByte answers when the byte cannot be had.
constexpr int32_t TableValueUnavailable = 32767;

constexpr size_t BlockCachePoolBytes = 4194304;
// Each slot takes a record of this size (whatever the processor width, so
// that both widths get the same number of slots) and a data area.
constexpr size_t CacheSlotRecordBytes = 56;
constexpr size_t CacheSlotDataBytes = 8192 + 36;

struct CacheSlot {
    int32_t id;
    int32_t side;
    uint32_t block;
    uint32_t bytes;  // bytes of the block that hold table data
    CacheSlot* older;
    CacheSlot* newer;
    CacheSlot* bucketNext;
    CacheSlot* bucketPrevious;
    uint8_t* data;
};
static_assert(sizeof(CacheSlot) <= CacheSlotRecordBytes);

// Lays the slots out in pool (BlockCachePoolBytes bytes, owned by the
// caller), all free, with every bucket and the recency list empty. Closes
// every table file first.
void initBlockCache(uint8_t* pool, size_t poolBytes);

// Slots the cache has; 0 before the first "tbpath" that found tables.
int32_t blockCacheSlots();

// The signed byte at offset in block k of the table of class id and side
// (0 for a class whose one file serves both sides), or
// TableValueUnavailable when it cannot be read; a table side whose file
// cannot be read is dropped from the registry.
int32_t fetchEntryByte(int32_t id, int32_t side, uint32_t k, uint32_t offset);

// Closes every open table file; nothing while the cache has no slots.
void closeAllTableFiles();

// Block reads from the files since the cache was laid out (for tests and
// benchmarks).
int64_t blockCacheReads();
