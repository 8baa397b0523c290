// Read-only binary files of any size, as the tablebase code reads them:
// open, size, seek to a 64-bit offset, read, close. Tablebase files pass
// 4 GiB, beyond what the C library's long offsets reach everywhere.
#pragma once

#include <cstddef>
#include <cstdint>

struct TableFile;

// The directory separator this system joins a directory and a file name
// with.
#ifdef _WIN32
constexpr char DirectorySeparator = '\\';
#else
constexpr char DirectorySeparator = '/';
#endif

// True when a directory name ending in c needs no separator before a file
// name: it ends in a separator (on Windows "\\" or "/") or, on Windows, it is
// a drive ("C:", the current directory of that drive).
constexpr bool endsDirectoryName(char c) {
#ifdef _WIN32
    return c == '\\' || c == '/' || c == ':';
#else
    return c == '/';
#endif
}

// Opens a file for binary reading; none when it cannot be opened.
TableFile* openTableFile(const char* path);
void closeTableFile(TableFile* file);

// Length of the file in bytes, -1 when it cannot be found.
int64_t tableFileSize(TableFile* file);

// Moves the read position; false on failure.
bool seekTableFile(TableFile* file, uint64_t offset);

// Reads up to bytes bytes at the read position and returns how many were
// read; failed is set when fewer came because of an error rather than the
// end of the file.
size_t readTableFile(TableFile* file, void* buffer, size_t bytes, bool& failed);
