// Large blocks on POSIX systems: aligned allocation, huge pages asked for
// with madvise where the system has them (Linux), and zeroing after that so
// that the pages are first touched once the request is known.
#include "platform/large_block.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>

void* allocateLargeBlock(std::size_t bytes) {
    if (bytes == 0) bytes = 1;
    // aligned_alloc wants a multiple of the alignment.
    const std::size_t rounded =
        (bytes + LargeBlockAlignment - 1) / LargeBlockAlignment * LargeBlockAlignment;
    if (rounded < bytes) return nullptr;
    void* block = std::aligned_alloc(LargeBlockAlignment, rounded);
    if (block == nullptr) return nullptr;
#ifdef MADV_HUGEPAGE
    // Only a request: without huge pages the block works the same.
    madvise(block, rounded, MADV_HUGEPAGE);
#endif
    std::memset(block, 0, rounded);
    return block;
}

void freeLargeBlock(void* block) {
    std::free(block);
}
