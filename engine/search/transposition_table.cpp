// Transposition table: allocation with its messages, clearing, probing and
// the two-entry bucket replacement scheme.
#include "search/transposition_table.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "platform/large_block.h"

// One table and one parallel tag array per side to move, with tag i belonging to entry i; all four
// blocks are allocated, cleared and freed together. ttSize counts entries per side and stays 0
// while no table exists.
TTEntry* ttTable[2] = {nullptr, nullptr};
uint8_t* ttTags[2] = {nullptr, nullptr};
uint32_t ttSize = 0;
uint32_t ttMask = 0;

namespace {

// Takes the size as a parameter because a failed allocation must release its blocks before ttSize
// has been set.
void freeTables(uint32_t size) {
    freeLargeBlock(ttTable[White], size * sizeof(TTEntry));
    freeLargeBlock(ttTable[Black], size * sizeof(TTEntry));
    freeLargeBlock(ttTags[White], size);
    freeLargeBlock(ttTags[Black], size);
    ttTable[White] = ttTable[Black] = nullptr;
    ttTags[White] = ttTags[Black] = nullptr;
    ttSize = 0;
    ttMask = 0;
}

}  // namespace

int32_t ttAllocate(uint32_t bytes) {
    // The old tables go first, so both failure returns leave no table at all rather than the
    // previous one.
    freeTables(ttSize);
    if (bytes < MinimumTableBytes) {
        std::printf("The transposition table size must be > %d bytes\n",
                    static_cast<int>(MinimumTableBytes));
        std::fflush(stdout);
        return -1;
    }
    uint32_t wanted = bytes / 32;
    // Finds the largest power of two not above wanted: 100 gives 64, since 64 <= 50 ends the loop.
    uint32_t size = 1;
    while (size <= wanted / 2) size *= 2;
    ttTable[White] = static_cast<TTEntry*>(allocateLargeBlock(size * sizeof(TTEntry)));
    ttTable[Black] = static_cast<TTEntry*>(allocateLargeBlock(size * sizeof(TTEntry)));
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
    // Clearing the lowest bit too makes masked indexes even, so a bucket is entries i and i + 1:
    // size 64 gives mask 62.
    ttMask = size - 2;
    std::printf("Created space for %d transposition table entries. \n",
                static_cast<int>(2 * static_cast<uint64_t>(size)));
    std::fflush(stdout);
    return 0;
}

void ttClear() {
    for (const Colour side : {White, Black}) {
        TTEntry* table = ttTable[side];
        if (table == nullptr) continue;
        for (uint32_t i = 0; i < ttSize; ++i) {
            // Only the low 48 bits hold the key; the upper 16 are kept.
            table[i].keyWord &= ~0xFFFFFFFFFFFFull;
            table[i].boundAndAge = 0;
        }
        std::memset(ttTags[side], 0, ttSize);
    }
}

void ttStore(TTEntry* bucket, const Position& position, int32_t depth, Move move, int32_t score,
             int32_t alpha, int32_t beta, int32_t ply) {
    if (bucket == nullptr) return;
    TTEntry* first = bucket;
    TTEntry* second = first + 1;
    uint64_t key = ttKey(position);
    int32_t age = position.ttAge;
    uint8_t* tags = ttTagsOf(position.sideToMove, bucket);
    // The first entry moves down only if it is current, holds another position, and the second is
    // outdated or no deeper. With both current at depths 20 and 24, the deeper second stays and
    // the first is overwritten.
    if (first->age() == age && first->key() != key &&
        (second->age() != age || second->depth <= first->depth)) {
        *second = *first;
        tags[1] = tags[0];
    }
    tags[0] = ttTagOf(key);
    TTBound bound = score >= beta ? LowerBound : (score <= alpha ? UpperBound : Exact);
    const int32_t stored = mateScoreFromRoot(score, ply);
    first->keyWord = (first->keyWord & ~0xFFFFFFFFFFFFull) | key;
    // The age sits above the low four bits, which hold the bound.
    first->boundAndAge = static_cast<uint8_t>(bound | age << 4);
    first->depth = static_cast<uint8_t>(depth);
    first->score = static_cast<int16_t>(stored);
    first->move = move;
}
