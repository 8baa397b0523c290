// Large files on Windows: the C library's _fseeki64 and _ftelli64.
#include "platform/large_file.h"

std::FILE* openLargeFile(const char* path) {
    return std::fopen(path, "rb");
}

bool seekLargeFile(std::FILE* stream, int64_t offset, int whence) {
    return _fseeki64(stream, offset, whence) == 0;
}

int64_t tellLargeFile(std::FILE* stream) {
    const int64_t position = _ftelli64(stream);
    return position < 0 ? -1 : position;
}
