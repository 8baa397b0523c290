// C streams on files that may pass 4 GiB, on 32-bit systems too: opening
// for binary reading, and seeking and telling 64-bit offsets.
#pragma once

#include <cstdint>
#include <cstdio>

// Opens a file for binary reading; null when it cannot be opened.
std::FILE* openLargeFile(const char* path);
// Moves the stream's position (whence: SEEK_SET or SEEK_END); false on failure.
bool seekLargeFile(std::FILE* stream, int64_t offset, int whence);
// The stream's position, -1 when it cannot be found.
int64_t tellLargeFile(std::FILE* stream);
