// Transposition table: search results by position (a score bound, the depth
// searched and the best move), one table for each side to move because the
// hash key has no side-to-move component. Each bucket is two neighbouring
// 16-byte entries; the first holds the most recent result.
#pragma once

#include <cstdint>
#include <optional>

#include "position/position.h"
#include "position/types.h"

enum TTBound : uint8_t {
    Exact = 0,
    LowerBound = 1,  // the score is at least the stored one
    UpperBound = 2,  // the score is at most the stored one
};

// A result as the table holds it for one position. The key is the upper 48
// bits of the position's hash key. An entry is empty when its key and age
// are 0.
struct TTEntry {
    uint64_t keyBits;
    uint8_t boundAndAge;  // bound in the low 4 bits, age (0..7) in the high 4
    uint8_t depth;        // remaining depth in quarter plies
    int16_t score;        // mate scores adjusted by ply when stored
    Move move;            // best move, or a value with the EndOfList bit

    uint64_t key() const { return keyBits; }
    TTBound bound() const { return static_cast<TTBound>(boundAndAge & 0x0F); }
    int32_t age() const { return boundAndAge >> 4; }
};

// One 16-byte slot of a table: the entry's fields packed into one word, and
// its key exclusive-or that word. Every search thread reads and writes the
// slots without a lock, each word whole (relaxed atomic accesses, which are
// plain loads and stores): a slot that another thread was writing at the
// same moment may pair one entry's word with another's, and then its key no
// longer checks out, so the probe sees no entry instead of a torn one.
struct TTSlot {
    uint64_t check;  // key ^ data
    uint64_t data;   // boundAndAge | depth << 8 | score << 16 | move << 32

    static uint64_t pack(const TTEntry& entry) {
        return uint64_t{entry.boundAndAge} | uint64_t{entry.depth} << 8 |
               uint64_t{static_cast<uint16_t>(entry.score)} << 16 | uint64_t{entry.move} << 32;
    }
    // The entry held, and whether its key checks out against its data.
    bool read(TTEntry& entry) const {
        const uint64_t word = __atomic_load_n(&data, __ATOMIC_RELAXED);
        const uint64_t key = __atomic_load_n(&check, __ATOMIC_RELAXED) ^ word;
        entry.keyBits = key;
        entry.boundAndAge = static_cast<uint8_t>(word);
        entry.depth = static_cast<uint8_t>(word >> 8);
        entry.score = static_cast<int16_t>(word >> 16);
        entry.move = static_cast<Move>(word >> 32);
        return key <= 0xFFFFFFFFFFFFull;
    }
    // The entry held; a slot whose key does not check out reads as empty.
    TTEntry entry() const {
        TTEntry held;
        if (!read(held)) held = TTEntry{0, 0, 0, 0, 0};
        return held;
    }
    void write(const TTEntry& entry) {
        const uint64_t word = pack(entry);
        __atomic_store_n(&data, word, __ATOMIC_RELAXED);
        __atomic_store_n(&check, entry.keyBits ^ word, __ATOMIC_RELAXED);
    }
};
static_assert(sizeof(TTSlot) == 16, "a table slot is 16 bytes");

// Smallest table size accepted, in bytes (both tables together).
constexpr uint32_t MinimumTableBytes = 16777216;

// ttTable[colour] has ttSize slots; a position's bucket starts at
// hashKey & ttMask (always even). Both absent (null) after a failed
// allocation, with ttMask 0.
extern TTSlot* ttTable[2];
extern uint32_t ttSize;
extern uint32_t ttMask;

// ttTags[colour][i] is the tag of ttTable[colour][i]: the top 8 bits of its
// key (0 for an empty entry). Most probes find nothing, and the tags, 16
// times smaller than the entries and mostly in the cache, tell so without
// the wait for the bucket's line from memory. Present exactly when the
// tables are. A tag is only a hint: a probe whose tag matches still checks
// the slot's key, so a tag written a moment before or after its slot by
// another thread costs at most a miss.
extern uint8_t* ttTags[2];

inline uint8_t ttTagOf(uint64_t key) {
    return static_cast<uint8_t>(key >> 40);
}

// The tags of a bucket of a side's table.
inline uint8_t* ttTagsOf(Colour side, const TTSlot* bucket) {
    return ttTags[side] + (bucket - ttTable[side]);
}

inline uint8_t ttTagAt(const uint8_t* tags, int32_t i) {
    return __atomic_load_n(tags + i, __ATOMIC_RELAXED);
}

inline void ttSetTag(uint8_t* tags, int32_t i, uint8_t tag) {
    __atomic_store_n(tags + i, tag, __ATOMIC_RELAXED);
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
inline TTSlot* ttBucket(const Position& position) {
    TTSlot* table = ttTable[position.sideToMove];
    if (table == nullptr) return nullptr;
    return table + (static_cast<uint32_t>(position.hashKey) & ttMask);
}

// The entry of the position in its bucket (ttBucket), copied into found;
// false when there is none. A found entry takes the position's ttAge.
// (Inline: every node probes.) A slot is read only when its tag matches.
inline bool ttProbe(TTSlot* bucket, const Position& position, TTEntry& found) {
    if (bucket == nullptr) return false;
    const uint64_t key = ttKey(position);
    const uint8_t tag = ttTagOf(key);
    const uint8_t* tags = ttTagsOf(position.sideToMove, bucket);
    TTSlot* slot;
    if (ttTagAt(tags, 0) == tag && bucket[0].read(found) && found.key() == key) {
        slot = &bucket[0];
    } else if (ttTagAt(tags, 1) == tag && bucket[1].read(found) && found.key() == key) {
        slot = &bucket[1];
    } else {
        return false;
    }
    if (found.age() != position.ttAge) {
        found.boundAndAge = static_cast<uint8_t>((found.boundAndAge & 0x0F) | position.ttAge << 4);
        slot->write(found);
    }
    return true;
}

// The entry of the position in its side's table, if any.
inline std::optional<TTEntry> ttProbe(const Position& position) {
    TTEntry found;
    if (!ttProbe(ttBucket(position), position, found)) return std::nullopt;
    return found;
}

// Stores a search result for the position (depth already at least 0) in its
// bucket (ttBucket; nothing when null). The bound follows from score against
// alpha and beta; mate scores are stored relative to the node
// (mateScoreFromRoot).
void ttStore(TTSlot* bucket, const Position& position, int32_t depth, Move move, int32_t score,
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
    const TTSlot* table = ttTable[side];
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
