// The ordering of the root and ponder move lists between iterations: a
// bubble sort by score, highest first, that keeps equal scores in their
// order.
#pragma once

#include <cstdint>

// Sorts entries (any record with an int32_t score) highest score first;
// neighbours swap only when the second score is strictly higher.
template <typename Scored>
void sortByScore(Scored* entries, int32_t count) {
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int32_t i = 0; i + 1 < count; ++i) {
            if (entries[i + 1].score > entries[i].score) {
                Scored held = entries[i];
                entries[i] = entries[i + 1];
                entries[i + 1] = held;
                swapped = true;
            }
        }
    }
}
