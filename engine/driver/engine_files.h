// Where the engine keeps its files: the settings files read at start-up
// and the learn file. Both live in the working directory as long as the
// engine can write there (or the learn file there); otherwise the learn
// file goes to the user's data directory. The settings file is read from
// the working directory and then from the user's configuration directory,
// so that the user's own settings come last.
#pragma once

#include <string>
#include <vector>

struct EngineFiles {
    // The settings files in reading order (each may be missing).
    std::vector<std::string> settings;
    std::string learnFile;
    // The directory to make before the learn file is first written; empty
    // for the working directory.
    std::string learnDirectory;
};

// Decides where the files are: at start-up, or at the first question.
void chooseEngineFiles();
const EngineFiles& engineFiles();

// The start-up line naming the files, in the form of a comment that
// interfaces ignore: "# Files: settings <those present, or none>; learn
// file <path>".
void announceEngineFiles();
