// Entry of the engine program: mode words, command-line options, start-up
// and the main loop.
#include <cstdio>
#include <cstring>

#include "driver/book_commands.h"
#include "driver/commands.h"
#include "driver/engine_state.h"
#include "driver/speed_test.h"
#include "driver/startup.h"
#include "position/perft.h"

namespace {

// Executes the options: an argument beginning with '-', without the '-'
// (or without "--": "--hash 64" is taken like "-hash 64", as users of other
// programs write it), and the following arguments that do not begin with
// '-' form one command, the words joined by single blanks. A command that
// would exceed the command length is not executed at all: a cut-off path or
// number would do something other than what was asked.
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
        append(argv[i] + (argv[i][1] == '-' ? 2 : 1));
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

void printUsage() {
    std::printf(
        "Usage: tarnwick [-COMMAND [WORDS]]...\n"
        "       tarnwick speedtest GAMEFILE [DEPTH]\n"
        "       tarnwick perft FILE [MAXDEPTH] | tarnwick perft DEPTH FEN\n"
        "       tarnwick makeBook | weedBook | exportBook\n"
        "\n"
        "An xboard (protocol 2) chess engine on standard input and output.\n"
        "Every argument beginning with '-' (or '--') becomes an engine command,\n"
        "run after the settings file tw-%s.ini: for example -hash 64 -hard.\n"
        "\n"
        "  -h, --help     print this text and exit\n"
        "  --version      print the version and exit\n",
        engineVersion);
}

// A first argument that is neither a mode word nor an option: a mistyped
// mode or a forgotten '-' would otherwise start the engine as if nothing
// had been asked.
int refuseUnknownWord(const char* word) {
    std::printf(
        "tarnwick: unknown word: %s\n"
        "The modes are speedtest, perft, makeBook, weedBook and exportBook; options begin with "
        "'-'. tarnwick --help tells more.\n",
        word);
    std::fflush(stdout);
    return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        printUsage();
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("Tarnwick %s\n", engineVersion);
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "perft") == 0) return runPerftMode(argc, argv);
    // The one game record of the program (static: it holds two positions).
    static Game game;
    if (argc > 1 && std::strcmp(argv[1], "speedtest") == 0) {
        if (!speedTestArgumentsFit(argc)) return 2;
        startup(game);
        runSpeedTest(game, argc, argv);
    }
    if (argc > 1 && isBookModeWord(argv[1])) {
        startup(game);
        runBookMode(game, argv[1]);
    }
    if (argc > 1 && argv[1][0] != '-') return refuseUnknownWord(argv[1]);
    startup(game, StartupFor::Session);
    runCommandLineOptions(game, argc, argv);
    runMainLoop(game);
}
