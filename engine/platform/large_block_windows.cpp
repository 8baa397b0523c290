// Large blocks on Windows: aligned allocation from the C library. Large
// pages would need a privilege that a chess engine is not given, so the
// blocks use ordinary pages.
#include "platform/large_block.h"

#include <malloc.h>

#include <cstring>

void* allocateLargeBlock(std::size_t bytes) {
    if (bytes == 0) bytes = 1;
    void* block = _aligned_malloc(bytes, LargeBlockAlignment);
    if (block == nullptr) return nullptr;
    std::memset(block, 0, bytes);
    return block;
}

void freeLargeBlock(void* block, std::size_t) {
    _aligned_free(block);
}
