// The learn file: the whole book table on disk, 1,048,576 records of 12
// bytes with no header, interleaved by slot (record 2i is slot i of the
// White-to-move array, record 2i+1 slot i of the Black-to-move array). A
// record holds the stored key (6 bytes), 2 spare bytes, the value (signed
// 16 bits) and 2 spare bytes, all little-endian.
#pragma once

#include <cstdint>

#include "book/book_table.h"

inline constexpr int32_t LearnRecordBytes = 12;
inline constexpr int32_t LearnFileBytes = 2 * BookSlots * LearnRecordBytes;

// Allocates a cleared table and fills it from the file, creating the file
// (empty) when it is missing; prints the allocation line, the learned
// positions and the highest value, and weeds the table in memory when that
// value is above 20,000. A file of another size is renamed aside (to
// "<file>.bad") and the table starts empty. Returns 0, or -1 when the table
// could not be allocated, or the file exists but cannot be read or put
// aside (message printed; there is no table then, and the file is left as
// it was).
int32_t loadLearnFile(const char* fileName);

// Writes the table to the file (through a symbolic link, to its target)
// by a temporary file beside it that replaces it only once completely
// written and keeps its mode; in place when no temporary file can be made
// there or the file has further names. A file this process may not write
// is not replaced. Returns 0, or -1 with a one-line message when the file
// could not be written (after a failed replacement the old file is
// untouched).
int32_t saveLearnFile(const char* fileName);

// Removes what saves cut off by a crash or a kill left beside the file:
// its temporary files whose process has ended. Run once at start-up.
void removeStaleLearnTemporaries(const char* fileName);
