// Large zeroed memory blocks for the transposition table: aligned to 2 MiB
// and, where the system offers transparent huge pages, backed by them, so
// that the random accesses of the table miss the address translation cache
// far less often than on small pages.
#pragma once

#include <cstddef>

// Alignment of every block (the size of a huge page on x86).
constexpr std::size_t LargeBlockAlignment = std::size_t{2} << 20;

// A block of at least bytes zeroed bytes, or null when there is not enough
// memory. Free it with freeLargeBlock and the same size.
void* allocateLargeBlock(std::size_t bytes);
// Frees a block of bytes from allocateLargeBlock; null is ignored.
void freeLargeBlock(void* block, std::size_t bytes);
