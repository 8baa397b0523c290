// Replacing a file as a whole: the new content goes to a temporary file
// beside the target, which takes the target's place only once it has been
// written completely, so that the old file survives any failure or crash
// during the write. The replacement keeps what the user set up around the
// file: a symbolic link stays a link (its target is replaced), the file's
// mode stays, and where no temporary file can be made beside it the file is
// written in place instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// The file that path names once symbolic links are followed: path itself
// when it is no link, else the last link's target (relative targets taken
// from the link's directory), whether or not that exists. False when the
// result does not fit into buffer or the links form a loop.
bool followLinks(const char* path, char* buffer, std::size_t size);

// 0 when this process may write the file or it does not exist; otherwise
// the error a write would meet (EACCES for a read-only file).
int writeAccessError(const char* path);

// True when the file has further names (hard links), which a replacement
// would leave holding the old content.
bool hasOtherNames(const char* path);

// Writes the name of the temporary file for target (same directory, unique
// to this process: "<target>.<process id>.tmp") into buffer; false when it
// does not fit.
bool temporaryNameBeside(const char* target, char* buffer, std::size_t size);

// Creates the temporary file for writing: a new file, never one reached
// through an existing name or link, with the mode (and where the system
// allows, the owner) of the target when that exists. Null, with errno set,
// when it cannot be made.
std::FILE* createTemporaryFor(const char* target, const char* temporary);

// Opens the target itself for writing in place, its bytes kept until they
// are overwritten (created when missing). Null, with errno set, on failure.
std::FILE* openInPlace(const char* target);

// Flushes the stream and cuts or extends its file to size bytes. Returns 0,
// or -1 with errno set.
int setStreamFileSize(std::FILE* file, std::int64_t size);

// Flushes the stream and forces its content to the disk, then closes it.
// Returns 0, or -1 when any of this failed (the stream is closed anyway).
int commitAndClose(std::FILE* file);

// Moves the temporary file over the target in one step. Returns 0 or -1.
int replaceFileWith(const char* temporary, const char* target);

// The process identifier in name when name is a temporary file name of
// targetName (both without directory): "<targetName>.<digits>.tmp"; else -1.
std::int64_t temporaryFileProcess(const char* name, const char* targetName);

// Removes the temporary files of target ("<target>.<id>.tmp") whose process
// no longer runs: what a save cut off by a crash or a kill left behind.
// Returns how many were removed.
int removeStaleTemporaries(const char* target);
