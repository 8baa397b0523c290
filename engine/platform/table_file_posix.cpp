// Offsets of 64 bits on 32-bit systems too.
#define _FILE_OFFSET_BITS 64

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <new>

#include "platform/table_file.h"

// Owns one C stream per handle: opening allocates both, closing releases both. Size, seek and read
// share the stream's single position, so after asking for the size a caller must seek before
// reading.
struct TableFile {
    std::FILE* stream;
};

TableFile* openTableFile(const char* path) {
    std::FILE* stream = std::fopen(path, "rb");
    if (stream == nullptr) return nullptr;
    TableFile* file = new (std::nothrow) TableFile{stream};
    // The stream has no other owner at this point, so it must be closed here.
    if (file == nullptr) std::fclose(stream);
    return file;
}

void closeTableFile(TableFile* file) {
    if (file == nullptr) return;
    std::fclose(file->stream);
    delete file;
}

int64_t tableFileSize(TableFile* file) {
    if (fseeko(file->stream, 0, SEEK_END) != 0) return -1;
    const off_t size = ftello(file->stream);
    return size < 0 ? -1 : static_cast<int64_t>(size);
}

bool seekTableFile(TableFile* file, uint64_t offset) {
    // off_t is signed, so a larger offset could turn negative in the cast.
    if (offset > static_cast<uint64_t>(INT64_MAX)) return false;
    return fseeko(file->stream, static_cast<off_t>(offset), SEEK_SET) == 0;
}

size_t readTableFile(TableFile* file, void* buffer, size_t bytes, bool& failed) {
    const size_t got = std::fread(buffer, 1, bytes, file->stream);
    failed = got < bytes && std::ferror(file->stream) != 0;
    return got;
}
