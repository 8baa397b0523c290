// The user's own directories and what the engine asks about directories
// before it keeps files in them: the learn file goes where the user can
// write, and the settings file is also read from the user's configuration.
#pragma once

#include <string>

// Where the user's data files of the engine go: $XDG_DATA_HOME/tarnwick,
// else $HOME/.local/share/tarnwick; on Windows %APPDATA%\Tarnwick. Empty
// when the environment names no such place (a relative XDG_DATA_HOME is
// ignored, as the convention asks).
std::string userDataDirectory();

// Where the user's configuration of the engine goes:
// $XDG_CONFIG_HOME/tarnwick, else $HOME/.config/tarnwick; on Windows
// %APPDATA%\Tarnwick. Empty when the environment names no such place.
std::string userConfigDirectory();

// The path of a file in a directory (the file alone for an empty
// directory).
std::string pathInDirectory(const std::string& directory, const char* name);

// The directory part of a path: "." when it has none.
std::string directoryOfPath(const std::string& path);

// True when this process may make files in the directory.
bool directoryWritable(const std::string& directory);

// True when the path names an existing file or directory.
bool pathExists(const std::string& path);

// True when both paths name the same existing file.
bool sameFile(const std::string& first, const std::string& second);

// Makes the directory and its missing parents, those made for the user
// alone. Returns 0 (also when it exists), or the error.
int makeUserDirectory(const std::string& directory);
