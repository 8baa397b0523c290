// Pre-setup files: engine commands read from "<choice>.txt" for a combo
// extra option whose command is "<readfile> %s".
#pragma once

#include <string>

// Reads "<baseName>.txt" from the current directory and sends (or queues)
// every trimmed line that is neither empty nor a ";" comment, logging the
// outcome with the tag "--". False when the file cannot be opened.
bool readPresetupFile(const std::string& baseName);
