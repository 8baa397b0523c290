// Transposition table: allocation with its messages, clearing, probing and
// the two-entry bucket replacement scheme.
#include "search/transposition_table.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "platform/large_block.h"

// Two parallel arrays per side to move, slots and their one-byte tags, are shared by the search
// threads without a lock. ttAllocate sets them up, ttStore fills them during a search, and ttClear
// empties them but keeps the memory. The inline probes in the header use these globals directly,
// so pointers, size and mask have to change together while no search runs.
TTSlot* ttTable[2] = {nullptr, nullptr};
uint8_t* ttTags[2] = {nullptr, nullptr};
uint32_t ttSize = 0;
uint32_t ttMask = 0;

namespace {

// The byte lengths are recomputed from size, so it must be the slot count the blocks were
// allocated with; after a failed allocation that is the local size, as ttSize is still 0.
void freeTables(uint32_t size) {
    freeLargeBlock(ttTable[White], size * sizeof(TTSlot));
    freeLargeBlock(ttTable[Black], size * sizeof(TTSlot));
    freeLargeBlock(ttTags[White], size);
    freeLargeBlock(ttTags[Black], size);
    ttTable[White] = ttTable[Black] = nullptr;
    ttTags[White] = ttTags[Black] = nullptr;
    ttSize = 0;
    ttMask = 0;
}

}  // namespace

int32_t ttAllocate(uint32_t bytes) {
    freeTables(ttSize);
    if (bytes < MinimumTableBytes) {
        std::printf("The transposition table size must be > %d bytes\n",
                    static_cast<int>(MinimumTableBytes));
        std::fflush(stdout);
        return -1;
    }
    // One index costs 32 bytes, a 16-byte slot for each side; the tags come on top of bytes.
    uint32_t wanted = bytes / 32;
    // Ends at the largest power of two not above wanted: 700000 stops at 524288, the first size
    // above 350000.
    uint32_t size = 1;
    while (size <= wanted / 2) size *= 2;
    ttTable[White] = static_cast<TTSlot*>(allocateLargeBlock(size * sizeof(TTSlot)));
    ttTable[Black] = static_cast<TTSlot*>(allocateLargeBlock(size * sizeof(TTSlot)));
    ttTags[White] = static_cast<uint8_t*>(allocateLargeBlock(size));
    ttTags[Black] = static_cast<uint8_t*>(allocateLargeBlock(size));
    if (ttTable[White] == nullptr || ttTable[Black] == nullptr || ttTags[White] == nullptr ||
        ttTags[Black] == nullptr) {
        std::printf("Not enough memory to make the transposition tables.\n");
        std::fflush(stdout);
        freeTables(size);
        return -1;
    }
    // The blocks come zeroed: every entry is empty (key and age 0), and so
    // is its tag.
    ttSize = size;
    // Clearing bit 0 as well keeps bucket starts even, so bucket[1] stays inside the table.
    ttMask = size - 2;
    std::printf("Created space for %d transposition table entries. \n",
                static_cast<int>(2 * static_cast<uint64_t>(size)));
    std::fflush(stdout);
    return 0;
}

void ttClear() {
    // The depth, score and move of a cleared entry stay as they were, as
    // replacement decisions may still compare depths of empty entries.
    for (const Colour side : {White, Black}) {
        TTSlot* table = ttTable[side];
        if (table == nullptr) continue;
        for (uint32_t i = 0; i < ttSize; ++i) {
            TTEntry entry;
            table[i].read(entry);
            entry.keyBits = 0;
            entry.boundAndAge = 0;
            table[i].write(entry);
        }
        std::memset(ttTags[side], 0, ttSize);
    }
}

void ttStore(TTSlot* bucket, const Position& position, int32_t depth, Move move, int32_t score,
             int32_t alpha, int32_t beta, int32_t ply) {
    if (bucket == nullptr) return;
    const uint64_t key = ttKey(position);
    const int32_t age = position.ttAge;
    uint8_t* tags = ttTagsOf(position.sideToMove, bucket);
    const TTEntry first = bucket[0].entry();
    const TTEntry second = bucket[1].entry();
    // The old first entry moves to the second slot only if it is current and of another position,
    // and the second is outdated or no deeper; otherwise it is overwritten.
    if (first.age() == age && first.key() != key &&
        (second.age() != age || second.depth <= first.depth)) {
        bucket[1].write(first);
        ttSetTag(tags, 1, ttTagAt(tags, 0));
    }
    ttSetTag(tags, 0, ttTagOf(key));
    const TTBound bound = score >= beta ? LowerBound : (score <= alpha ? UpperBound : Exact);
    // A mate score of 29990 at ply 5 is stored as 29993.
    const int32_t stored = mateScoreFromRoot(score, ply);
    bucket[0].write(TTEntry{key, static_cast<uint8_t>(bound | age << 4),
                            static_cast<uint8_t>(depth), static_cast<int16_t>(stored), move});
}
