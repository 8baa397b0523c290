// The book and learning table: two arrays of weighted positions, one per
// side to move, addressed by the position's hash key through eight candidate
// slots. The opening book, the annotations of good and bad moves and the
// weights learned from results all live in the same entries.
#pragma once

#include <cstddef>
#include <cstdint>

#include "position/types.h"

// Entries of each of the two arrays (2^19) and the slot mask.
inline constexpr int32_t BookSlots = 524288;
inline constexpr uint32_t BookSlotMask = BookSlots - 1;
// Candidate slots walked for every key.
inline constexpr int32_t BookCandidates = 8;

// One weighted position: bits 16-63 of its hash key and its weight (positive
// = good for the side that moved into it). The spare fields mean nothing;
// they are kept as read so that a table written back gives the same bytes.
struct BookEntry {
    uint32_t keyLow;   // key bits 16-47
    uint16_t keyHigh;  // key bits 48-63
    uint16_t spare1;
    int16_t value;
    uint16_t spare2;
};
static_assert(sizeof(BookEntry) == 12);

// side[0] holds positions with White to move, side[1] with Black to move;
// both null until the table is allocated.
struct BookTable {
    BookEntry* side[2] = {nullptr, nullptr};
};
extern BookTable bookTable;

// Times bookAdd had to drop a weight of magnitude above 3 (book building
// resets and prints it).
extern int32_t notStoredCount;

// The stored form of a key (bits 16-63) and the key an entry holds.
inline constexpr uint64_t bookKeyOf(HashKey key) {
    return key >> 16;
}
inline uint64_t storedKey(const BookEntry& entry) {
    return static_cast<uint64_t>(entry.keyLow) | static_cast<uint64_t>(entry.keyHigh) << 32;
}

// The eight candidate slots of a key, in the order they are walked: the home
// slot h (the low 19 bits), then h AND 1, 2, 4, ..., 64.
void bookCandidateSlots(HashKey key, int32_t slots[BookCandidates]);

// Frees the arrays and allocates both anew, every entry cleared. Returns 0,
// or -1 when the memory is not available (the table is then absent).
int32_t allocateBookTable();
// Frees the arrays: the table is absent afterwards.
void freeBookTable();
// True when the arrays exist.
inline bool bookTableAllocated() {
    return bookTable.side[0] != nullptr;
}

// The value stored for the key in the array of that side, 0 when none.
int32_t bookLookup(Colour side, HashKey key);

// Asks the processor to fetch the key's home slot, for a bookAdd soon after.
inline void prefetchBookSlot(Colour side, HashKey key) {
    __builtin_prefetch(&bookTable.side[side][key & BookSlotMask]);
}

// Adds delta to the key's value (saturating at the 16-bit limits), or gives
// the key the slot of the candidate with the smallest magnitude (ties to the
// later candidate) unless every candidate outweighs |delta|.
void bookAdd(Colour side, HashKey key, int32_t delta);

// Decays every value: v - v/10, capped at 20,000; 0 to 3 become 0.
void weedBook();

// Replaces the allocator of the arrays (tests use it to make allocation
// fail); null restores the default.
using BookArrayAllocator = void* (*)(std::size_t bytes);
void setBookArrayAllocator(BookArrayAllocator allocator);
