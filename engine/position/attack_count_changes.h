// Counting a set of squares up and another down in one colour's attack
// counts. On x86-64 all 64 counts change at once in vector lanes, one rank
// of eight 16-bit counts to a lane group, with no branch per square;
// elsewhere square by square. Both give the same counts.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__x86_64__) && defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "position/types.h"

#if defined(__x86_64__) && defined(__SSE2__)
namespace count_lanes {

// A set's eight bytes, each repeated in a 16-bit word and each word twice:
// rank r is the 32-bit lane r & 3 of low (ranks 0-3) or high (ranks 4-7).
struct SpreadRanks {
    __m128i low, high;
};
inline SpreadRanks spreadRanks(SquareSet set) {
    const __m128i bytes = _mm_cvtsi64_si128(static_cast<long long>(set));
    const __m128i words = _mm_unpacklo_epi8(bytes, bytes);
    return {_mm_unpacklo_epi16(words, words), _mm_unpackhi_epi16(words, words)};
}

// -1 in the eight lanes of rank r's squares, 0 in the others.
template <int rank>
inline __m128i rankLanes(const SpreadRanks& set) {
    const __m128i fileBits = _mm_setr_epi16(1, 2, 4, 8, 16, 32, 64, 128);
    const __m128i repeated = _mm_shuffle_epi32(rank < 4 ? set.low : set.high, (rank & 3) * 0x55);
    return _mm_cmpeq_epi16(_mm_and_si128(repeated, fileBits), fileBits);
}

template <int rank>
inline void changeRank(const int16_t* source, int16_t* counts, const SpreadRanks& up,
                       const SpreadRanks& down) {
    __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 8 * rank));
    c = _mm_sub_epi16(c, rankLanes<rank>(up));
    c = _mm_add_epi16(c, rankLanes<rank>(down));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(counts + 8 * rank), c);
}

template <int... ranks>
inline void changeRanks(const int16_t* source, int16_t* counts, SquareSet up, SquareSet down,
                        std::integer_sequence<int, ranks...>) {
    const SpreadRanks upRanks = spreadRanks(up), downRanks = spreadRanks(down);
    (changeRank<ranks>(source, counts, upRanks, downRanks), ...);
}

}  // namespace count_lanes
#endif

// Sets counts to source's counts with each square of up counted one up and
// each square of down one down; a square in both keeps its count. source may
// be counts itself, or a table that does not overlap it.
inline void changeAttackCounts(const int16_t* source, int16_t* counts, SquareSet up,
                               SquareSet down) {
#if defined(__x86_64__) && defined(__SSE2__)
    count_lanes::changeRanks(source, counts, up, down, std::make_integer_sequence<int, 8>{});
#else
    if (source != counts) std::memcpy(counts, source, 64 * sizeof(int16_t));
    for (SquareSet rest = up & ~down; rest;) ++counts[popLowestSquare(rest)];
    for (SquareSet rest = down & ~up; rest;) --counts[popLowestSquare(rest)];
#endif
}

// The same in place.
inline void changeAttackCounts(int16_t* counts, SquareSet up, SquareSet down) {
    changeAttackCounts(counts, counts, up, down);
}
