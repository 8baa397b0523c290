// Reading a text file byte by byte without the stream lock the standard
// getc takes on every call (the engine's files are read by one thread).
#pragma once

#include <cstdio>

inline int readFileByte(std::FILE* file) {
#ifdef _WIN32
    return _getc_nolock(file);
#else
    return getc_unlocked(file);
#endif
}
