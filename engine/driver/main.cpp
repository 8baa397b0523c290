// Entry of the engine program: mode words, command-line options, start-up
// and the main loop.
#include <cstdio>
#include <cstring>

#include "driver/book_commands.h"
#include "driver/commands.h"
#include "driver/speed_test.h"
#include "driver/startup.h"
#include "position/perft.h"

namespace {

// Executes the options: an argument beginning with '-', without the '-',
// and the following arguments that do not begin with '-' form one command,
// the words joined by single blanks. A command that would exceed the
// command length is not executed at all: a cut-off path or number would do
// something other than what was asked.
void runCommandLineOptions(Game& game, int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] != '-') continue;
        char command[maxCommandLength + 1];
        std::size_t length = 0;
        bool tooLong = false;
        auto append = [&](const char* text) {
            const std::size_t size = std::strlen(text);
            if (length + size > maxCommandLength) {
                tooLong = true;
                return;
            }
            std::memcpy(command + length, text, size);
            length += size;
        };
        append(argv[i] + 1);
        for (int j = i + 1; j < argc && argv[j][0] != '-'; ++j) {
            append(" ");
            append(argv[j]);
        }
        command[length] = '\0';
        if (tooLong) {
            std::printf("Command-line option too long, ignored: %s\n", argv[i]);
            std::fflush(stdout);
            continue;
        }
        executeCommand(game, command);
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc > 1 && std::strcmp(argv[1], "perft") == 0) return runPerftMode(argc, argv);
    // The one game record of the program (static: it holds two positions).
    static Game game;
    if (argc > 1 && std::strcmp(argv[1], "speedtest") == 0) {
        startup(game);
        runSpeedTest(game, argc, argv);
    }
    if (argc > 1 && isBookModeWord(argv[1])) {
        startup(game);
        runBookMode(game, argv[1]);
    }
    startup(game);
    runCommandLineOptions(game, argc, argv);
    runMainLoop(game);
}
