// The interface's settings: table format and path, and the engine settings
// dialog's options, each carried out by the engine command that owns it.
#include "driver/interface_settings.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "driver/commands.h"
#include "search/search_threads.h"
#include "search/transposition_table.h"
#include "tablebase/registry.h"

namespace {

// The table format xboard names in "egtpath".
constexpr const char* TableFormat = "tarnwick";

constexpr const char* BookOption = "Book";
constexpr const char* TablePathOption = "Tablebase path";
constexpr const char* HashOption = "Hash";
constexpr const char* ThreadsOption = "Threads";

// The last directory list given, the path option's value.
char tablePath[maxCommandLength + 1];

const char* skipBlanks(const char* text) {
    while (std::isspace(static_cast<unsigned char>(*text))) ++text;
    return text;
}

const char* skipWord(const char* text) {
    while (*text != '\0' && !std::isspace(static_cast<unsigned char>(*text))) ++text;
    return text;
}

// The text without its leading and trailing white space (a carriage return
// before the newline included), into out.
void copyTrimmed(const char* text, char* out, std::size_t size) {
    text = skipBlanks(text);
    std::size_t length = std::strlen(text);
    while (length > 0 && std::isspace(static_cast<unsigned char>(text[length - 1]))) --length;
    if (length >= size) length = size - 1;
    std::memcpy(out, text, length);
    out[length] = '\0';
}

void printError(const char* kind, const char* text) {
    std::printf("Error (%s): %s\n", kind, text);
    std::fflush(stdout);
}

// The table size in whole MiB, as "hash" would give it again.
long currentHashMegabytes() {
    return static_cast<long>(uint64_t{ttSize} * 2 * sizeof(TTSlot) >> 20);
}

// A whole number of at most nine digits: it can be handed on as a command
// word without being read differently there.
bool isPlainNumber(const char* text) {
    const std::size_t length = std::strlen(text);
    if (length == 0 || length > 9) return false;
    for (const char* c = text; *c != '\0'; ++c) {
        if (!std::isdigit(static_cast<unsigned char>(*c))) return false;
    }
    return true;
}

// The book option's values by book mode (0 off, 1 book, 2 learn), and the
// command that switches to each.
constexpr const char* BookModes[] = {"off", "book", "learn"};
constexpr const char* BookModeCommands[] = {"book off", "book", "learn"};

void setBookMode(Game& game, const char* value, const char* line) {
    for (std::int32_t mode = 0; mode < 3; ++mode) {
        if (std::strcmp(value, BookModes[mode]) != 0) continue;
        if (mode != game.state.bookMode) executeCommand(game, BookModeCommands[mode]);
        return;
    }
    printError("bad value", line);
}

}  // namespace

void announceSettingFeatures(const Game& game) {
    std::printf("feature egt=\"%s\"\n", TableFormat);
    // The current mode is the default.
    const std::int32_t bookMode = game.state.bookMode;
    std::printf("feature option=\"%s -combo", BookOption);
    for (std::int32_t mode = 0; mode < 3; ++mode)
        std::printf("%s%s%s", mode == 0 ? " " : " /// ", mode == bookMode ? "*" : "",
                    BookModes[mode]);
    std::printf("\"\n");
    // A quote would end the feature's text: such a path is not shown.
    const char* path = std::strchr(tablePath, '"') == nullptr ? tablePath : "";
    std::printf("feature option=\"%s -path %s\"\n", TablePathOption, path);
    std::printf("feature option=\"%s -spin %ld %d %d\"\n", HashOption, currentHashMegabytes(),
                static_cast<int>(MinimumTableBytes >> 20), largestTableMegabytes());
    std::printf("feature option=\"%s -spin %d 1 %d\"\n", ThreadsOption, searchThreads(),
                processorCount());
    std::fflush(stdout);
}

void setTablePath(const char* list) {
    copyTrimmed(list, tablePath, sizeof tablePath);
    tablebasePathCommand(tablePath);
}

void egtpathCommand(const char* line) {
    const char* format = skipBlanks(skipWord(skipBlanks(line)));
    const char* path = skipWord(format);
    if (static_cast<std::size_t>(path - format) != std::strlen(TableFormat) ||
        std::strncmp(format, TableFormat, path - format) != 0) {
        printError("unknown table format", line);
        return;
    }
    setTablePath(path);
}

void optionCommand(Game& game, const char* line) {
    char setting[maxCommandLength + 1];
    copyTrimmed(skipWord(skipBlanks(line)), setting, sizeof setting);
    char* equals = std::strchr(setting, '=');
    const char* value = "";
    if (equals != nullptr) {
        *equals = '\0';
        value = equals + 1;
    }
    // The name as the dialog sent it, without blanks around it.
    char name[maxCommandLength + 1];
    copyTrimmed(setting, name, sizeof name);

    if (std::strcmp(name, BookOption) == 0) {
        setBookMode(game, value, line);
    } else if (std::strcmp(name, TablePathOption) == 0) {
        setTablePath(value);
    } else if (std::strcmp(name, HashOption) == 0 || std::strcmp(name, ThreadsOption) == 0) {
        if (!isPlainNumber(value)) {
            printError("bad value", line);
            return;
        }
        char command[32];
        std::snprintf(command, sizeof command, "%s %s",
                      std::strcmp(name, HashOption) == 0 ? "hash" : "cores", value);
        executeCommand(game, command);
    } else {
        printError("unknown option", line);
    }
}
