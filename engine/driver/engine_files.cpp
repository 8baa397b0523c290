// Choosing the engine's file locations.
#include "driver/engine_files.h"

#include <cstdio>

#include "driver/engine_state.h"
#include "platform/file_replace.h"
#include "platform/user_directories.h"

namespace {

EngineFiles files;
bool chosen = false;

std::string versionedName(const char* format) {
    char name[32];
    std::snprintf(name, sizeof name, format, engineVersion);
    return name;
}

// The learn file in the working directory serves when it can be saved
// there: its directory (the link's target's, for a link) takes new files,
// or the file itself may be written.
bool workingDirectoryServes(const std::string& learnFile) {
    char target[4096];
    if (!followLinks(learnFile.c_str(), target, sizeof target)) return true;
    return directoryWritable(directoryOfPath(target)) ||
           (pathExists(target) && writeAccessError(target) == 0);
}

}  // namespace

void chooseEngineFiles() {
    chosen = true;
    files = EngineFiles{};
    const std::string settingsName = versionedName("tw-%s.ini");
    files.settings.push_back(settingsName);
    const std::string configuration = userConfigDirectory();
    if (!configuration.empty()) {
        const std::string own = pathInDirectory(configuration, settingsName.c_str());
        if (!sameFile(own, settingsName)) files.settings.push_back(own);
    }
    files.learnFile = versionedName("tw-%s.bin");
    const std::string data = userDataDirectory();
    if (!data.empty() && !workingDirectoryServes(files.learnFile)) {
        files.learnFile = pathInDirectory(data, files.learnFile.c_str());
        files.learnDirectory = data;
    }
}

const EngineFiles& engineFiles() {
    if (!chosen) chooseEngineFiles();
    return files;
}

void announceEngineFiles() {
    std::string read;
    for (const auto& name : files.settings) {
        if (!pathExists(name)) continue;
        read += (read.empty() ? "" : ", ") + name;
    }
    std::printf("# Files: settings %s; learn file %s\n", read.empty() ? "none" : read.c_str(),
                files.learnFile.c_str());
    std::fflush(stdout);
}
