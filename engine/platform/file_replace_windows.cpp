// File replacement on Windows: the stream's buffers flushed to the disk,
// then MoveFileEx replacing the target, written through before it returns.
#include "platform/file_replace.h"

#include <io.h>
#include <windows.h>

int commitAndClose(std::FILE* file) {
    bool failed = std::fflush(file) != 0 || std::ferror(file) != 0;
    if (!failed) {
        HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
        failed = handle == INVALID_HANDLE_VALUE || !FlushFileBuffers(handle);
    }
    if (std::fclose(file) != 0) failed = true;
    return failed ? -1 : 0;
}

bool temporaryNameBeside(const char* target, char* buffer, std::size_t size) {
    const int length = std::snprintf(buffer, size, "%s.%lu.tmp", target,
                                     static_cast<unsigned long>(GetCurrentProcessId()));
    return length > 0 && static_cast<std::size_t>(length) < size;
}

int replaceFileWith(const char* temporary, const char* target) {
    const DWORD flags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    return MoveFileExA(temporary, target, flags) ? 0 : -1;
}
