// Pre-setup files: engine commands read from a text file.
#include "options/presetup_file.h"

#include "logging/log.h"
#include "logging/text_file.h"
#include "process/engine_output.h"
#include "text/text_words.h"

// Passes the file's commands on one by one in file order; if the file cannot be opened, no command
// is sent. Lines are trimmed before the test for ";", so an indented comment is skipped too.
bool readPresetupFile(const std::string& baseName) {
    std::string fileName = baseName + ".txt";
    TextFile file;
    if (!file.open(fileName, TextFile::Access::Read, false)) {
        logLine("Failed to read pre setup from " + fileName, "--");
        return false;
    }
    logLine("Read pre setup from " + fileName, "--");
    std::string raw;
    while (file.readLine(raw)) {
        std::string line = trimWhiteSpace(raw);
        if (line.empty() || line[0] == ';') continue;
        sendOrQueue(line);
    }
    return true;
}
