// The adapter's files and directories: the current directory, the one its
// own program file lies in, joining names, and opening files.
#pragma once

#include <cstdio>
#include <string>

// The current directory; empty when it cannot be read.
std::string currentDirectory();
// The directory of the running program file, without a final separator;
// empty when it cannot be found.
std::string programDirectory();

// The directory and the name joined with the system's separator ("\" on
// Windows, "/" on Linux); no second separator when the directory ends in
// one ("/" counts on Windows too).
std::string joinPath(const std::string& directory, const std::string& name);
// True when the path names a file that can be read.
bool fileExists(const std::string& path);

// An existing file opened for reading, in binary mode; null on failure.
std::FILE* openFileForReading(const std::string& name);
// A file opened for reading and writing in binary mode, created when
// missing, positioned at its start; other programs may read it meanwhile.
// Null on failure.
std::FILE* openFileForUpdate(const std::string& name);
