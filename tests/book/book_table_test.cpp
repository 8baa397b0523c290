// The book table: candidate slots, lookup, the victim rule of additions,
// saturation and weeding.
#include "book/book_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "book_fixture.h"

namespace {

using BookTable_ = BookTest;

void place(Colour side, int32_t slot, HashKey key, int16_t value) {
    BookEntry& entry = bookTable.side[side][slot];
    entry.keyLow = static_cast<uint32_t>(key >> 16);
    entry.keyHigh = static_cast<uint16_t>(key >> 48);
    entry.value = value;
}

TEST_F(BookTable_, CandidatesOfHomeSlot35) {
    int32_t slots[BookCandidates];
    bookCandidateSlots(keyAt(35, 7), slots);
    EXPECT_EQ(std::vector<int32_t>(slots, slots + BookCandidates),
              (std::vector<int32_t>{35, 1, 2, 0, 0, 0, 32, 0}));
}

TEST_F(BookTable_, LookupFindsTheKeyInAnyCandidateOfItsSide) {
    const HashKey key = keyAt(35, 0xABCDEF);
    place(White, 32, key, 44);
    EXPECT_EQ(bookLookup(White, key), 44);
    EXPECT_EQ(bookLookup(Black, key), 0);
    EXPECT_EQ(bookLookup(White, keyAt(35, 0xABCDEE)), 0);
    // Slot 32 is not a candidate of home 3.
    EXPECT_EQ(bookLookup(White, keyAt(3, 0xABCDEF)), 0);
}

TEST_F(BookTable_, AdditionsAddToTheEntryAndSaturate) {
    const HashKey key = keyAt(1000, 5);
    bookAdd(Black, key, 7);
    bookAdd(Black, key, -2);
    EXPECT_EQ(bookLookup(Black, key), 5);
    bookAdd(Black, key, 30000);
    bookAdd(Black, key, 30000);
    EXPECT_EQ(bookLookup(Black, key), 32767);
    bookAdd(Black, key, -40000);
    bookAdd(Black, key, -40000);
    EXPECT_EQ(bookLookup(Black, key), -32768);
    // A new key's weight beyond 16 bits is stored saturated too.
    bookAdd(White, keyAt(2000, 5), 99999);
    EXPECT_EQ(bookLookup(White, keyAt(2000, 5)), 32767);
}

// The candidates of home 35 (slots 35, 1, 2, 0, 32) filled with other keys.
void fillCandidatesOf35(const std::vector<int16_t>& values) {
    const int32_t slots[] = {35, 1, 2, 0, 32};
    for (int i = 0; i < 5; ++i) place(White, slots[i], keyAt(slots[i], 900 + i), values[i]);
}

TEST_F(BookTable_, NewKeysOfAnEmptyTableTakeTheLastEmptyCandidate) {
    // Every candidate holds 0, so the last one (h AND 64) wins the tie.
    bookAdd(White, keyAt(1000, 1), 1);
    EXPECT_EQ(storedKey(bookTable.side[White][64]), keyAt(1000, 1) >> 16);
    // Slot 64 now holds 1: the next key of the same candidates takes the
    // last one still holding 0 (h AND 32 = 32).
    bookAdd(White, keyAt(1000 + 8192, 2), 1);
    EXPECT_EQ(storedKey(bookTable.side[White][32]), keyAt(1000 + 8192, 2) >> 16);
    EXPECT_EQ(bookLookup(White, keyAt(1000, 1)), 1);
    EXPECT_EQ(bookLookup(White, keyAt(1000 + 8192, 2)), 1);
}

TEST_F(BookTable_, WeakNewWeightsAreDroppedAndCountedAboveThree) {
    fillCandidatesOf35({6, -7, 8, 6, -9});
    const HashKey key = keyAt(35, 1);
    bookAdd(White, key, 5);
    EXPECT_EQ(bookLookup(White, key), 0);
    EXPECT_EQ(notStoredCount, 1);
    bookAdd(White, key, -2);
    EXPECT_EQ(bookLookup(White, key), 0);
    EXPECT_EQ(notStoredCount, 1);
    // A weight of equal magnitude wins the slot: the later candidate of
    // magnitude 6 (slot 0) is evicted, and that weight above 3 is counted.
    bookAdd(White, key, -6);
    EXPECT_EQ(bookLookup(White, key), -6);
    EXPECT_EQ(bookTable.side[White][0].value, -6);
    EXPECT_EQ(bookTable.side[White][35].value, 6);
    EXPECT_EQ(notStoredCount, 2);
}

TEST_F(BookTable_, TiesGoToTheLaterCandidate) {
    // Candidates 1 (slot 35) and 3 (slot 2) hold 0, the others not.
    fillCandidatesOf35({0, 4, 0, -5, 12});
    const HashKey key = keyAt(35, 2);
    bookAdd(White, key, 9);
    EXPECT_EQ(bookTable.side[White][2].value, 9);
    EXPECT_EQ(storedKey(bookTable.side[White][2]), key >> 16);
    EXPECT_EQ(storedKey(bookTable.side[White][35]), keyAt(35, 900) >> 16);
    EXPECT_EQ(notStoredCount, 0);
}

TEST_F(BookTable_, WeedingDecaysCapsAndClearsSmallPositives) {
    const struct {
        int16_t before, after;
    } cases[] = {{25000, 20000}, {35, 32},   {3, 0}, {-3, -3}, {-100, -90},
                 {9, 9},         {-15, -14}, {4, 4}, {5, 5},   {22222, 20000}};
    int32_t slot = 100;
    for (const auto& c : cases) {
        place(Black, slot, keyAt(slot, 3), c.before);
        ++slot;
    }
    weedBook();
    slot = 100;
    for (const auto& c : cases) EXPECT_EQ(bookTable.side[Black][slot++].value, c.after) << c.before;
}

TEST_F(BookTable_, AllocationFailureLeavesNoTable) {
    setBookArrayAllocator([](std::size_t) -> void* { return nullptr; });
    EXPECT_EQ(allocateBookTable(), -1);
    EXPECT_FALSE(bookTableAllocated());
    setBookArrayAllocator(nullptr);
    EXPECT_EQ(allocateBookTable(), 0);
    EXPECT_TRUE(bookTableAllocated());
    EXPECT_EQ(bookTable.side[Black][BookSlots - 1].value, 0);
}

}  // namespace
