// Engine command lines: every input line goes through the command
// interpreter as the interface's lines do, with the output discarded. After
// every line the game position must be consistent.
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "driver/commands.h"
#include "driver/game.h"
#include "driver/startup.h"
#include "fuzz_input.h"
#include "position/consistency.h"
#include "position/position.h"
#include "position/setup.h"

namespace {

// The first word of a line, as the interpreter splits it.
std::string firstWord(const std::string& line, std::string* rest) {
    size_t start = 0;
    while (start < line.size() && std::isspace(static_cast<unsigned char>(line[start]))) ++start;
    size_t end = start;
    while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
    *rest = line.substr(end);
    return line.substr(start, end - start);
}

// Lines that would end the fuzzing process instead of exercising the
// interpreter: "quit" and "exit" outside analysis, and table sizes that
// only measure the machine's memory.
bool runnable(const EngineState& state, const std::string& line) {
    std::string rest;
    const std::string word = firstWord(line, &rest);
    if (word == "quit" || word == "exit") return state.analyzeMode != 0;
    if (word == "hash") {
        const long megabytes = std::atol(rest.c_str());
        return megabytes <= 64;
    }
    return true;
}

// The program's one game record.
Game& game() {
    static Game* const record = new Game;
    return *record;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) return 1;
    startup(game());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Every input starts from the state after start-up.
    Game& record = game();
    record.state = EngineState{};
    record.state.playing = 1;
    newGame(record.position);
    markGameStart(record);
    for (const std::string& line : fuzz::lines(data, size)) {
        if (line.size() > maxCommandLength || !runnable(record.state, line)) continue;
        executeCommand(record, line.c_str());
        if (const char* fault = findInconsistency(record.position)) fuzz::fail(fault, line);
    }
    return 0;
}
