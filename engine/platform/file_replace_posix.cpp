// File replacement on POSIX systems: fsync before the rename, and rename(2)
// replacing the target atomically.
#include "platform/file_replace.h"

#include <unistd.h>

int commitAndClose(std::FILE* file) {
    bool failed = std::fflush(file) != 0 || std::ferror(file) != 0;
    if (!failed) failed = fsync(fileno(file)) != 0;
    if (std::fclose(file) != 0) failed = true;
    return failed ? -1 : 0;
}

bool temporaryNameBeside(const char* target, char* buffer, std::size_t size) {
    const int length =
        std::snprintf(buffer, size, "%s.%ld.tmp", target, static_cast<long>(getpid()));
    return length > 0 && static_cast<std::size_t>(length) < size;
}

int replaceFileWith(const char* temporary, const char* target) {
    return std::rename(temporary, target) == 0 ? 0 : -1;
}
