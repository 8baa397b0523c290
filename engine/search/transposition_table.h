// Transposition table: search results by position (a score bound, the depth
// searched and the best move), one table for each side to move because the
// hash key has no side-to-move component. Each bucket is two neighbouring
// 16-byte entries; the first holds the most recent result.
#pragma once

#include <cstdint>

#include "position/position.h"
#include "position/types.h"

enum TTBound : uint8_t {
    Exact = 0,
    LowerBound = 1,  // the score is at least the stored one
    UpperBound = 2,  // the score is at most the stored one
};

// One 16-byte entry. The key is the upper 48 bits of the position's hash
// key, kept in the low 48 bits of keyWord; the other 16 bits of that word are
// not used and are never changed by a store. An entry is empty when its key
// and age are 0.
struct TTEntry {
    uint64_t keyWord;
    uint8_t boundAndAge;  // bound in the low 4 bits, age (0..7) in the high 4
    uint8_t depth;        // remaining depth in quarter plies
    int16_t score;        // mate scores adjusted by ply when stored
    Move move;            // best move, or a value with the EndOfList bit

    uint64_t key() const { return keyWord & 0xFFFFFFFFFFFFull; }
    TTBound bound() const { return static_cast<TTBound>(boundAndAge & 0x0F); }
    int32_t age() const { return boundAndAge >> 4; }
};
static_assert(sizeof(TTEntry) == 16, "a table entry is 16 bytes");

// Smallest table size accepted, in bytes (both tables together).
constexpr uint32_t MinimumTableBytes = 16777216;

// ttTable[colour] has ttSize entries; a position's bucket starts at
// hashKey & ttMask (always even). Both absent (null) after a failed
// allocation, with ttMask 0.
extern TTEntry* ttTable[2];
extern uint32_t ttSize;
extern uint32_t ttMask;

// ttTags[colour][i] is the tag of ttTable[colour][i]: the top 8 bits of its
// key (0 for an empty entry). Most probes find nothing, and the tags, 16
// times smaller than the entries and mostly in the cache, tell so without
// the wait for the bucket's line from memory. Present exactly when the
// tables are.
extern uint8_t* ttTags[2];

inline uint8_t ttTagOf(uint64_t key) {
    return static_cast<uint8_t>(key >> 40);
}

// The tags of a bucket of a side's table.
inline uint8_t* ttTagsOf(Colour side, const TTEntry* bucket) {
    return ttTags[side] + (bucket - ttTable[side]);
}

// Replaces both tables by tables of bytes in all (the largest power of two
// of entries that fits), printing the result. 0 on success, -1 on failure
// (size below 16 MiB, or not enough memory; the tables are then absent).
// Never called while a search runs: the driver stops the search first.
int32_t ttAllocate(uint32_t bytes);

// Empties every entry of both tables.
void ttClear();

// The key an entry holds for the position: the upper 48 bits of its hash key.
inline uint64_t ttKey(const Position& position) {
    return position.hashKey >> 16;
}

// The bucket of the position in its side's table, or null when the tables
// are absent. The search takes it once for the node's probe and store.
inline TTEntry* ttBucket(const Position& position) {
    TTEntry* table = ttTable[position.sideToMove];
    if (table == nullptr) return nullptr;
    return table + (static_cast<uint32_t>(position.hashKey) & ttMask);
}

// The entry of the position in its bucket (ttBucket), or null. A found entry
// takes the position's ttAge. (Inline: every node probes.) An entry is read
// only when its tag matches.
inline TTEntry* ttProbe(TTEntry* bucket, const Position& position) {
    if (bucket == nullptr) return nullptr;
    const uint64_t key = ttKey(position);
    const uint8_t tag = ttTagOf(key);
    const uint8_t* tags = ttTagsOf(position.sideToMove, bucket);
    TTEntry* found;
    if (tags[0] == tag && bucket[0].key() == key) {
        found = &bucket[0];
    } else if (tags[1] == tag && bucket[1].key() == key) {
        found = &bucket[1];
    } else {
        return nullptr;
    }
    if (found->age() != position.ttAge) {
        found->boundAndAge =
            static_cast<uint8_t>((found->boundAndAge & 0x0F) | position.ttAge << 4);
    }
    return found;
}

// The entry of the position in its side's table, or null.
inline TTEntry* ttProbe(const Position& position) {
    return ttProbe(ttBucket(position), position);
}

// Stores a search result for the position (depth already at least 0) in its
// bucket (ttBucket; nothing when null). The bound follows from score against
// alpha and beta; mate scores are stored relative to the node
// (mateScoreFromRoot).
void ttStore(TTEntry* bucket, const Position& position, int32_t depth, Move move, int32_t score,
             int32_t alpha, int32_t beta, int32_t ply);

// The same in the position's own bucket.
inline void ttStore(const Position& position, int32_t depth, Move move, int32_t score,
                    int32_t alpha, int32_t beta, int32_t ply) {
    ttStore(ttBucket(position), position, depth, move, score, alpha, beta, ply);
}

// Starts loading the bucket of a key in the table of a side into the cache,
// so that a probe soon after finds it there. The search calls it before
// making a move, with the child's key (ChildKeyGuess), so that the loading
// overlaps the make. Changes nothing.
inline void ttPrefetch(Colour side, HashKey key) {
    const TTEntry* table = ttTable[side];
    if (table == nullptr) return;
    const uint32_t index = static_cast<uint32_t>(key) & ttMask;
    __builtin_prefetch(ttTags[side] + index);
    __builtin_prefetch(table + index);
}

// Mate scores count whole moves from the root (a side mated at ply p scores
// p / 2 - 29999), so the table holds them as seen from the node itself: a
// winning score at ply p gains (p + 1) / 2, a losing one loses p / 2. Both
// are exact, because the sign of a mate score tells whether the mate falls
// on an odd or an even ply after the node.
inline int32_t mateScoreFromRoot(int32_t score, int32_t ply) {
    if (score >= 20000) return score + (ply + 1) / 2;
    if (score <= -20000) return score - ply / 2;
    return score;
}

// A score read from an entry, mate scores made relative to the root again.
inline int32_t ttScoreAtPly(const TTEntry& entry, int32_t ply) {
    const int32_t score = entry.score;
    if (score >= 20000) return score - (ply + 1) / 2;
    if (score <= -20000) return score + ply / 2;
    return score;
}
