// Table files on the C library's streams opened for large files
// (platform/large_file.h).
#include "platform/table_file.h"

#include <cstdint>
#include <cstdio>
#include <new>

#include "platform/large_file.h"

// Each handle owns one C stream from open to close, and sizing, seeking and reading all share that
// stream's single position.
struct TableFile {
    std::FILE* stream;
};

TableFile* openTableFile(const char* path) {
    std::FILE* stream = openLargeFile(path);
    if (stream == nullptr) return nullptr;
    TableFile* file = new (std::nothrow) TableFile{stream};
    if (file == nullptr) std::fclose(stream);
    return file;
}

void closeTableFile(TableFile* file) {
    if (file == nullptr) return;
    std::fclose(file->stream);
    delete file;
}

// Leaves the position at the end of the file, so seek before the next read.
int64_t tableFileSize(TableFile* file) {
    if (!seekLargeFile(file->stream, 0, SEEK_END)) return -1;
    return tellLargeFile(file->stream);
}

bool seekTableFile(TableFile* file, uint64_t offset) {
    // A larger offset would not fit the signed type the seek takes.
    if (offset > static_cast<uint64_t>(INT64_MAX)) return false;
    return seekLargeFile(file->stream, static_cast<int64_t>(offset), SEEK_SET);
}

size_t readTableFile(TableFile* file, void* buffer, size_t bytes, bool& failed) {
    const size_t got = std::fread(buffer, 1, bytes, file->stream);
    // Reaching the end of the file also gives a short count, but is no failure by itself.
    failed = got < bytes && std::ferror(file->stream) != 0;
    return got;
}
