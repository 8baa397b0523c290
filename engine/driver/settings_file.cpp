// Start-up settings file: every line is executed as an engine command.
#include "driver/settings_file.h"

#include <cstdio>

#include "driver/commands.h"

void loadSettingsFile(Game& game, const char* name) {
    std::FILE* file = std::fopen(name, "r");
    if (file == nullptr) return;
    // A line longer than the buffer is read, and executed, in pieces. The
    // newline stays in the text; command words are split at white space.
    char line[maxCommandLength + 1];
    while (std::fgets(line, sizeof line, file) != nullptr) executeCommand(game, line);
    std::fclose(file);
}
