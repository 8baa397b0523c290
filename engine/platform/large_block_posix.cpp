// Large blocks on POSIX systems: fresh anonymous pages from mmap, aligned by
// trimming an over-long mapping, huge pages asked for with madvise where the
// system has them (Linux). Fresh pages are zero, so the block is never
// cleared a second time: one write per page makes the system supply (and
// zero) every page now rather than in the middle of a search, and only after
// the huge-page request, so that whole huge pages come in.
#include "platform/large_block.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace {

// The size a block of bytes occupies: whole alignment units.
std::size_t roundedSize(std::size_t bytes) {
    if (bytes == 0) bytes = 1;
    return (bytes + LargeBlockAlignment - 1) / LargeBlockAlignment * LargeBlockAlignment;
}

}  // namespace

void* allocateLargeBlock(std::size_t bytes) {
    const std::size_t rounded = roundedSize(bytes);
    const std::size_t mapped = rounded + LargeBlockAlignment;
    if (rounded < bytes || mapped < rounded) return nullptr;
    void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    // Keep the aligned part of the mapping only.
    const std::uintptr_t rawStart = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t start =
        (rawStart + LargeBlockAlignment - 1) / LargeBlockAlignment * LargeBlockAlignment;
    if (start > rawStart) munmap(raw, start - rawStart);
    const std::size_t tail = rawStart + mapped - (start + rounded);
    if (tail > 0) munmap(reinterpret_cast<void*>(start + rounded), tail);
    char* block = reinterpret_cast<char*>(start);
#ifdef MADV_HUGEPAGE
    // Only a request: without huge pages the block works the same.
    madvise(block, rounded, MADV_HUGEPAGE);
#endif
    const long pageSize = sysconf(_SC_PAGESIZE);
    const std::size_t step = pageSize > 0 ? static_cast<std::size_t>(pageSize) : 4096;
    for (std::size_t offset = 0; offset < rounded; offset += step) {
        static_cast<volatile char*>(block)[offset] = 0;
    }
    return block;
}

void freeLargeBlock(void* block, std::size_t bytes) {
    if (block != nullptr) munmap(block, roundedSize(bytes));
}
