// Replacing a file as a whole: the new content goes to a temporary file
// beside the target, which takes the target's place only once it has been
// written completely, so that the old file survives any failure or crash
// during the write.
#pragma once

#include <cstddef>
#include <cstdio>

// Writes the name of the temporary file for target (same directory, unique
// to this process) into buffer; false when it does not fit.
bool temporaryNameBeside(const char* target, char* buffer, std::size_t size);

// Flushes the stream and forces its content to the disk, then closes it.
// Returns 0, or -1 when any of this failed (the stream is closed anyway).
int commitAndClose(std::FILE* file);

// Moves the temporary file over the target in one step. Returns 0 or -1.
int replaceFileWith(const char* temporary, const char* target);
