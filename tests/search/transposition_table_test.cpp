// Transposition table: bounds, mate-score adjustment, the per-side tables,
// bucket replacement and the entries' tags, ageing on probe, clearing, and the
// allocation messages.
#include "search/transposition_table.h"

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/large_block.h"
#include "search_fixture.h"

namespace {

// Positions for the table are only a key, a side to move and an age.
Position& keyedPosition(HashKey key, Colour side = White, int32_t age = 2) {
    static Position position;
    position.hashKey = key;
    position.sideToMove = side;
    position.ttAge = age;
    return position;
}

constexpr HashKey KeyA = 0x1234567800000010ull;
// Same bucket as KeyA (equal low 32 bits), different stored key.
constexpr HashKey KeyB = 0x0FEDCBA900000010ull;
constexpr HashKey KeyC = 0x0000111100000010ull;
// Same bucket and same top 8 bits (the tag) as KeyA, different stored key.
constexpr HashKey KeyD = 0x12FF567800000010ull;

}  // namespace

class TableTest : public SearchTest {};

struct BoundCase {
    int32_t score, alpha, beta;
    TTBound expected;
};

TEST_F(TableTest, BoundFollowsTheWindow) {
    const BoundCase cases[] = {
        {50, 0, 100, Exact},
        {100, 0, 100, LowerBound},
        {150, 0, 100, LowerBound},
        {0, 0, 100, UpperBound},
        {-40, 0, 100, UpperBound},
        {99, 0, 100, Exact},
        {-32000, -32000, 32000, UpperBound},
    };
    for (const BoundCase& c : cases) {
        Position& position = keyedPosition(KeyA);
        ttStore(position, 12, 0x1C0C, c.score, c.alpha, c.beta, 0);
        const std::optional<TTEntry> entry = ttProbe(position);
        ASSERT_TRUE(entry.has_value());
        EXPECT_EQ(entry->bound(), c.expected) << c.score << " in " << c.alpha << ".." << c.beta;
        EXPECT_EQ(entry->score, c.score);
        EXPECT_EQ(entry->depth, 12);
        EXPECT_EQ(entry->move, 0x1C0Cu);
        EXPECT_EQ(entry->key(), KeyA >> 16);
    }
}

// The score of a node at ply `ply` whose side mates or is mated when the
// mated side is to move at ply `matePly` (a side mated at ply p scores
// p / 2 - 29999): the search's own rule, worked out independently.
int32_t mateScoreAt(int32_t ply, int32_t matePly) {
    const int32_t mated = matePly / 2 - 29999;
    return (matePly - ply) % 2 == 0 ? mated : -mated;
}

TEST_F(TableTest, MateScoresKeepTheirDistanceFromTheNode) {
    // A mate some plies after a node, stored at one ply and read at another,
    // reads as the same mate seen from the reading node: never further,
    // never nearer, never beyond the largest mate score.
    for (int32_t distance = 0; distance <= 40; ++distance) {
        for (int32_t storePly = 0; storePly <= 40; ++storePly) {
            const int32_t score = mateScoreAt(storePly, storePly + distance);
            Position& position = keyedPosition(KeyA);
            ttStore(position, 8, EndOfList, score, -32000, 32000, storePly);
            const std::optional<TTEntry> entry = ttProbe(position);
            ASSERT_TRUE(entry.has_value());
            EXPECT_EQ(entry->score, mateScoreAt(0, distance)) << "held as seen from the node";
            for (int32_t readPly = 0; readPly <= 40; ++readPly) {
                ASSERT_EQ(ttScoreAtPly(*entry, readPly), mateScoreAt(readPly, readPly + distance))
                    << "mate " << distance << " plies on, stored at ply " << storePly
                    << ", read at ply " << readPly;
            }
        }
    }
}

TEST_F(TableTest, OrdinaryScoresAreStoredAsTheyAre) {
    for (const int32_t score : {19999, -19999, 0, 350}) {
        Position& position = keyedPosition(KeyA);
        ttStore(position, 8, EndOfList, score, -32000, 32000, 4);
        const std::optional<TTEntry> entry = ttProbe(position);
        ASSERT_TRUE(entry.has_value());
        EXPECT_EQ(entry->score, score);
        EXPECT_EQ(ttScoreAtPly(*entry, 9), score);
    }
}

TEST_F(TableTest, EachSideHasItsOwnTable) {
    ttStore(keyedPosition(KeyA, White), 4, 0x2A22, 10, -32000, 32000, 0);
    EXPECT_FALSE(ttProbe(keyedPosition(KeyA, Black)).has_value());
    ASSERT_TRUE(ttProbe(keyedPosition(KeyA, White)).has_value());
    ttStore(keyedPosition(KeyA, Black), 8, 0x3B33, -10, -32000, 32000, 0);
    EXPECT_EQ(ttProbe(keyedPosition(KeyA, White))->move, 0x2A22u);
    EXPECT_EQ(ttProbe(keyedPosition(KeyA, Black))->move, 0x3B33u);
}

TEST_F(TableTest, ProbeRefreshesTheAge) {
    ttStore(keyedPosition(KeyA, White, 5), 4, 0x2A22, 10, -32000, 32000, 0);
    EXPECT_EQ(ttProbe(keyedPosition(KeyA, White, 5))->age(), 5);
    EXPECT_EQ(ttProbe(keyedPosition(KeyA, White, 6))->age(), 6);
    EXPECT_EQ(ttProbe(keyedPosition(KeyA, White, 6))->bound(), Exact);
}

TEST_F(TableTest, NewerResultGoesFirstAndTheOlderMovesDown) {
    ttStore(keyedPosition(KeyA), 20, 0xA, 1, -32000, 32000, 0);
    ttStore(keyedPosition(KeyB), 5, 0xB, 2, -32000, 32000, 0);
    const TTSlot* bucket = ttTable[White] + (KeyA & ttMask);
    EXPECT_EQ(bucket[0].entry().key(), KeyB >> 16);
    EXPECT_EQ(bucket[1].entry().key(), KeyA >> 16);
    ASSERT_TRUE(ttProbe(keyedPosition(KeyA)).has_value());
    ASSERT_TRUE(ttProbe(keyedPosition(KeyB)).has_value());
    // The second entry (A, depth 20) is current and deeper than the first
    // (B, depth 5): it stays, and B is overwritten by C.
    ttStore(keyedPosition(KeyC), 1, 0xC, 3, -32000, 32000, 0);
    EXPECT_EQ(bucket[0].entry().key(), KeyC >> 16);
    EXPECT_EQ(bucket[1].entry().key(), KeyA >> 16);
    EXPECT_FALSE(ttProbe(keyedPosition(KeyB)).has_value());
}

TEST_F(TableTest, SecondEntryNoDeeperThanTheFirstIsReplacedByIt) {
    // The depth of A, then of B; B moves over A unless A is deeper.
    const struct {
        int32_t depthA, depthB;
        HashKey second;
    } cases[] = {{4, 9, KeyB}, {5, 5, KeyB}, {6, 5, KeyA}};
    for (const auto& c : cases) {
        ttClear();
        ttStore(keyedPosition(KeyA), c.depthA, 0xA, 1, -32000, 32000, 0);
        ttStore(keyedPosition(KeyB), c.depthB, 0xB, 2, -32000, 32000, 0);  // A moves down
        ttStore(keyedPosition(KeyC), 1, 0xC, 3, -32000, 32000, 0);
        const TTSlot* bucket = ttTable[White] + (KeyA & ttMask);
        EXPECT_EQ(bucket[0].entry().key(), KeyC >> 16) << c.depthA << " " << c.depthB;
        EXPECT_EQ(bucket[1].entry().key(), c.second >> 16) << c.depthA << " " << c.depthB;
    }
}

TEST_F(TableTest, EntryOfAnOlderSearchIsOverwrittenInPlace) {
    ttStore(keyedPosition(KeyA, White, 1), 30, 0xA, 1, -32000, 32000, 0);
    ttStore(keyedPosition(KeyB, White, 2), 2, 0xB, 2, -32000, 32000, 0);
    EXPECT_FALSE(ttProbe(keyedPosition(KeyA, White, 2)).has_value());
    EXPECT_TRUE(ttProbe(keyedPosition(KeyB, White, 2)).has_value());
    // Storing the same position again overwrites the first entry only.
    ttStore(keyedPosition(KeyB, White, 2), 6, 0xD, 7, -32000, 32000, 0);
    const TTSlot* bucket = ttTable[White] + (KeyA & ttMask);
    EXPECT_EQ(bucket[0].entry().move, 0xDu);
    EXPECT_NE(bucket[1].entry().key(), KeyB >> 16);
}

TEST_F(TableTest, TagsFollowTheirEntries) {
    const uint8_t* tags = ttTags[White] + (KeyA & ttMask);
    const TTSlot* bucket = ttTable[White] + (KeyA & ttMask);
    const auto tagsMatchKeys = [&] {
        return tags[0] == ttTagOf(bucket[0].entry().key()) &&
               tags[1] == ttTagOf(bucket[1].entry().key());
    };
    ttStore(keyedPosition(KeyA), 20, 0xA, 1, -32000, 32000, 0);
    EXPECT_TRUE(tagsMatchKeys());
    // A key with A's tag is told apart by the entry itself.
    EXPECT_FALSE(ttProbe(keyedPosition(KeyD)).has_value());
    ttStore(keyedPosition(KeyD), 5, 0xD, 2, -32000, 32000, 0);  // A moves down
    EXPECT_TRUE(tagsMatchKeys());
    ASSERT_TRUE(ttProbe(keyedPosition(KeyA)).has_value());
    EXPECT_EQ(ttProbe(keyedPosition(KeyA))->move, 0xAu);
    ASSERT_TRUE(ttProbe(keyedPosition(KeyD)).has_value());
    EXPECT_EQ(ttProbe(keyedPosition(KeyD))->move, 0xDu);
    ttStore(keyedPosition(KeyC), 1, 0xC, 3, -32000, 32000, 0);  // D is overwritten
    EXPECT_TRUE(tagsMatchKeys());
    EXPECT_FALSE(ttProbe(keyedPosition(KeyD)).has_value());
    ttClear();
    EXPECT_EQ(tags[0], 0);
    EXPECT_EQ(tags[1], 0);
}

TEST_F(TableTest, ClearEmptiesBothTables) {
    ttStore(keyedPosition(KeyA, White), 4, 0xA, 1, -32000, 32000, 0);
    ttStore(keyedPosition(KeyB, Black), 4, 0xB, 1, -32000, 32000, 0);
    ttClear();
    EXPECT_FALSE(ttProbe(keyedPosition(KeyA, White)).has_value());
    EXPECT_FALSE(ttProbe(keyedPosition(KeyB, Black)).has_value());
}

struct AllocationCase {
    const char* command;  // as the "hash" command computes the size
    uint32_t bytes;
    const char* messages;
    uint32_t entriesPerTable;
};

TEST_F(TableTest, HashCommandSizesAndMessages) {
    const AllocationCase cases[] = {
        {"hash 64", 64u << 20, "Created space for 4194304 transposition table entries. \n",
         2097152},
        {"hash 100", 100u << 20, "Created space for 4194304 transposition table entries. \n",
         2097152},
        {"hash 16", 16u << 20, "Created space for 1048576 transposition table entries. \n", 524288},
        {"hash 8", 8u << 20,
         "The transposition table size must be > 16777216 bytes\n"
         "Created space for 1048576 transposition table entries. \n",
         524288},
        // 4096 * 2^20 overflows the 32-bit byte count to 0.
        {"hash 4096", static_cast<uint32_t>(4096ull << 20),
         "The transposition table size must be > 16777216 bytes\n"
         "Created space for 1048576 transposition table entries. \n",
         524288},
    };
    for (const AllocationCase& c : cases) {
        // What the "hash" command does: the size, then 16 MiB when it fails.
        std::string output = capturedOutput([&] {
            if (ttAllocate(c.bytes) != 0) ttAllocate(MinimumTableBytes);
        });
        EXPECT_EQ(output, c.messages) << c.command;
        EXPECT_EQ(ttSize, c.entriesPerTable) << c.command;
        EXPECT_EQ(ttMask, c.entriesPerTable - 2) << c.command;
        // Each table starts on a huge-page boundary and comes empty.
        for (Colour side : {White, Black}) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(ttTable[side]) % LargeBlockAlignment, 0u)
                << c.command;
            EXPECT_EQ(ttTable[side][ttSize - 1].entry().key(), 0u) << c.command;
            EXPECT_EQ(ttTable[side][ttSize - 1].entry().age(), 0) << c.command;
        }
    }
    capturedOutput([] { ttAllocate(MinimumTableBytes); });
}

TEST_F(TableTest, TooSmallSizeLeavesNoTable) {
    std::string output = capturedOutput([] { EXPECT_EQ(ttAllocate(MinimumTableBytes - 1), -1); });
    EXPECT_EQ(output, "The transposition table size must be > 16777216 bytes\n");
    EXPECT_EQ(ttTable[White], nullptr);
    EXPECT_EQ(ttTable[Black], nullptr);
    // Probing and storing without a table are harmless.
    ttStore(keyedPosition(KeyA), 4, 0xA, 1, -32000, 32000, 0);
    EXPECT_FALSE(ttProbe(keyedPosition(KeyA)).has_value());
    capturedOutput([] { ttAllocate(MinimumTableBytes); });
}

TEST_F(TableTest, SlotMixedFromTwoEntriesIsNoEntry) {
    // Two writes to one slot at the same moment may leave the key word of
    // one entry beside the data word of the other.
    TTSlot a, b;
    a.write(TTEntry{KeyA >> 16, static_cast<uint8_t>(Exact | 2 << 4), 12, 50, 0x1C0C});
    b.write(TTEntry{KeyB >> 16, static_cast<uint8_t>(LowerBound | 2 << 4), 4, -70, 0x2A22});
    TTSlot* bucket = ttTable[White] + (KeyA & ttMask);
    uint8_t* tags = ttTags[White] + (KeyA & ttMask);
    for (const TTSlot& mixed : {TTSlot{a.check, b.data}, TTSlot{b.check, a.data}}) {
        bucket[0] = mixed;
        for (const HashKey key : {KeyA, KeyB}) {
            tags[0] = ttTagOf(key >> 16);
            EXPECT_FALSE(ttProbe(keyedPosition(key)).has_value());
        }
    }
    bucket[0] = a;
    tags[0] = ttTagOf(KeyA >> 16);
    const std::optional<TTEntry> whole = ttProbe(keyedPosition(KeyA));
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(whole->move, 0x1C0Cu);
    EXPECT_EQ(whole->score, 50);
}

TEST_F(TableTest, ThreadsStoringIntoTheSameBucketsNeverReadATornEntry) {
    // Each thread stores keys of four shared buckets and probes its own and
    // another thread's; every field of an entry follows from its key, so an
    // entry pieced together from two stores would show.
    constexpr int Threads = 4, Rounds = 20000;
    const auto keyOf = [](int thread, int i) {
        return static_cast<HashKey>(thread * 16 + i % 16 + 1) << 56 | (i % 4) * 2;
    };
    const auto moveOf = [](HashKey key) { return static_cast<Move>(key >> 56); };
    const auto scoreOf = [](HashKey key) { return static_cast<int32_t>(key >> 56) * 3 - 100; };
    const auto depthOf = [](HashKey key) { return static_cast<int32_t>(key >> 56) % 40; };
    std::vector<int> torn(Threads, 0), found(Threads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&, t] {
            const auto position = std::make_unique<Position>();
            position->ttAge = 2;
            const auto check = [&](HashKey key) {
                position->hashKey = key;
                const std::optional<TTEntry> entry = ttProbe(*position);
                if (entry && (entry->move != moveOf(key) || entry->score != scoreOf(key) ||
                              entry->depth != depthOf(key) || entry->bound() != Exact)) {
                    ++torn[t];
                }
                return entry.has_value();
            };
            for (int i = 0; i < Rounds; ++i) {
                const HashKey key = keyOf(t, i);
                position->hashKey = key;
                ttStore(*position, depthOf(key), moveOf(key), scoreOf(key), -32000, 32000, 0);
                if (check(key)) ++found[t];
                check(keyOf((t + 1) % Threads, i));
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < Threads; ++t) {
        EXPECT_EQ(torn[t], 0) << "thread " << t;
        EXPECT_GT(found[t], 0) << "thread " << t;
    }
}
