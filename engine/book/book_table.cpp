// Book table addressing, lookup, additions and weeding.
#include "book/book_table.h"

#include <cstdlib>
#include <cstring>

// Keeps book values in one array per side to move, where a key may sit in any of its candidate
// slots. bookLookup and bookAdd probe the same slots in the same order, so an addition updates the
// entry a lookup would find. allocateBookTable must succeed before lookups, additions or weeding,
// which index the arrays directly.
BookTable bookTable;
int32_t notStoredCount = 0;

namespace {

// A replacement must return memory that std::free accepts, because freeBookTable releases the
// arrays with it.
BookArrayAllocator arrayAllocator = std::malloc;

int16_t saturated(int32_t value) {
    if (value > INT16_MAX) return INT16_MAX;
    if (value < INT16_MIN) return INT16_MIN;
    return static_cast<int16_t>(value);
}

bool holdsKey(const BookEntry& entry, uint64_t stored) {
    return storedKey(entry) == stored;
}

}  // namespace

void freeBookTable() {
    for (BookEntry*& array : bookTable.side) {
        std::free(array);
        array = nullptr;
    }
}

void bookCandidateSlots(HashKey key, int32_t slots[BookCandidates]) {
    const int32_t home = static_cast<int32_t>(key & BookSlotMask);
    slots[0] = home;
    for (int32_t i = 1; i < BookCandidates; ++i) slots[i] = home & (1 << (i - 1));
}

int32_t allocateBookTable() {
    freeBookTable();
    const std::size_t bytes = sizeof(BookEntry) * BookSlots;
    for (BookEntry*& array : bookTable.side) {
        array = static_cast<BookEntry*>(arrayAllocator(bytes));
        if (array == nullptr) {
            // Releases arrays obtained earlier in the loop, so a failure leaves every pointer null
            // instead of half a table.
            freeBookTable();
            return -1;
        }
        std::memset(array, 0, bytes);
    }
    return 0;
}

int32_t bookLookup(Colour side, HashKey key) {
    const BookEntry* array = bookTable.side[side];
    const uint64_t stored = bookKeyOf(key);
    int32_t slots[BookCandidates];
    bookCandidateSlots(key, slots);
    for (int32_t slot : slots) {
        if (holdsKey(array[slot], stored)) return array[slot].value;
    }
    return 0;
}

void bookAdd(Colour side, HashKey key, int32_t delta) {
    BookEntry* array = bookTable.side[side];
    const uint64_t stored = bookKeyOf(key);
    int32_t slots[BookCandidates];
    bookCandidateSlots(key, slots);
    for (int32_t slot : slots) {
        if (holdsKey(array[slot], stored)) {
            // The sum is formed in 32 bits and then clamped: 32000 plus 20000 is stored as 32767
            // and does not wrap.
            array[slot].value = saturated(array[slot].value + delta);
            return;
        }
    }
    // The victim is the candidate of smallest magnitude, the later one on a
    // tie; the new weight loses only to candidates that all outweigh it.
    int32_t smallest = std::abs(delta);
    BookEntry* victim = nullptr;
    for (int32_t slot : slots) {
        const int32_t magnitude = std::abs(static_cast<int32_t>(array[slot].value));
        if (magnitude <= smallest) {
            victim = &array[slot];
            smallest = magnitude;
        }
    }
    // Here smallest is the magnitude of the weight being lost: the victim's, or the new one's when
    // no slot yields. A delta of 6 replacing a 5 therefore counts as one loss.
    if (smallest > 3) ++notStoredCount;
    if (victim == nullptr) return;
    victim->keyLow = static_cast<uint32_t>(stored);
    victim->keyHigh = static_cast<uint16_t>(stored >> 32);
    victim->value = saturated(delta);
}

void weedBook() {
    for (BookEntry* array : bookTable.side) {
        for (int32_t i = 0; i < BookSlots; ++i) {
            int32_t value = array[i].value;
            // Truncation leaves magnitudes below 10 unchanged: 25 becomes 23, while -5 stays.
            value -= value / 10;
            if (value >= 20000) value = 20000;
            // Small negative values are kept. A zeroed entry keeps its key, but its slot now
            // yields to any new weight in bookAdd.
            if (value >= 0 && value <= 3) value = 0;
            array[i].value = static_cast<int16_t>(value);
        }
    }
}

void setBookArrayAllocator(BookArrayAllocator allocator) {
    arrayAllocator = allocator != nullptr ? allocator : std::malloc;
}
