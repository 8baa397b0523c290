// Large files on POSIX systems: with 64-bit off_t (also on 32-bit systems)
// fopen opens for large files and fseeko and ftello take 64-bit offsets.
#define _FILE_OFFSET_BITS 64

#include "platform/large_file.h"

#include <sys/types.h>

std::FILE* openLargeFile(const char* path) {
    return std::fopen(path, "rb");
}

bool seekLargeFile(std::FILE* stream, int64_t offset, int whence) {
    return fseeko(stream, static_cast<off_t>(offset), whence) == 0;
}

int64_t tellLargeFile(std::FILE* stream) {
    const off_t position = ftello(stream);
    return position < 0 ? -1 : static_cast<int64_t>(position);
}
