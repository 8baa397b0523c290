// The attack-count change of a set counted up and a set counted down, in
// place and into another table, against a change made square by square.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>

#include "position/attack_count_changes.h"

namespace {

TEST(AttackCountChangesTest, EverySquareChangesAsItsTwoBitsSay) {
    std::mt19937_64 random(20261221);
    const SquareSet edges[] = {0,
                               ~SquareSet{0},
                               1,
                               SquareSet{1} << 63,
                               0x80,
                               0xFF00000000000000,
                               0x8080808080808080,
                               0x0101010101010101,
                               0x00000000FFFFFFFF};
    int16_t counts[64], expected[64], source[64];
    for (int32_t s = 0; s < 64; ++s) counts[s] = expected[s] = static_cast<int16_t>(s % 7 + 1);
    int32_t calls = 0;
    auto check = [&](SquareSet up, SquareSet down) {
        // Every third change goes into another table, so that both forms
        // see both orders of each pair.
        if (++calls % 3 != 0) {
            changeAttackCounts(counts, up, down);
        } else {
            // The table written from another starts from whatever it held.
            std::memcpy(source, counts, sizeof counts);
            std::memset(counts, 0x55, sizeof counts);
            changeAttackCounts(source, counts, up, down);
        }
        for (int32_t s = 0; s < 64; ++s) {
            expected[s] = static_cast<int16_t>(expected[s] + ((up >> s) & 1) - ((down >> s) & 1));
        }
        for (int32_t s = 0; s < 64; ++s)
            ASSERT_EQ(counts[s], expected[s])
                << "square " << s << std::hex << " up " << up << " down " << down;
    };
    for (SquareSet up : edges) {
        for (SquareSet down : edges) {
            check(up, down);
            check(down, up);  // and back, so the counts stay small
        }
    }
    for (int32_t i = 0; i < 2000; ++i) {
        const SquareSet up = random() & random(), down = random() & random();
        check(up, down);
        check(down, up);
    }
}

}  // namespace
