// Dispatch of the interface's UCI commands.
#include "uci/front_end.h"

#include "logging/log.h"
#include "options/option_table.h"
#include "process/engine_link.h"
#include "text/text_words.h"
#include "uci/interface_output.h"
#include "uci/position_command.h"
#include "xboard/engine_session.h"

namespace {

// How long quit waits for the move of a thinking engine.
constexpr int QuitMoveWaitMs = 3000;

// Expects trimmed text, since a leading blank would give an empty word. "go depth 5" stops at
// index 2 and yields "go"; a line without blanks comes back whole.
std::string firstWord(const std::string& line) {
    size_t end = 0;
    while (end < line.size() && !isWhiteSpace(line[end])) ++end;
    return line.substr(0, end);
}

}  // namespace

void UciFrontEnd::handleUci() {
    output_.send("id name " + options_.config().name.get());
    // A configuration without an author names none.
    output_.send("id author " + (isEmptySetting(options_.config().author)
                                     ? std::string("unknown")
                                     : options_.config().author));
    for (const std::string& option : options_.lines()) output_.send(option);
    output_.send("uciok");
}

// The first "isready" starts the engine; its "readyok" therefore comes only
// after the whole start-up dialogue. An interface that never asks starts it
// with the first command that needs it. False when it cannot be started.
bool UciFrontEnd::ensureEngine() {
    if (!link_.running()) {
        if (link_.start()) {
            session_.engineStarted();
        } else {
            startFailure_ = link_.startFailure();
            if (startFailure_.empty()) startFailure_ = startProblem_;
            if (startFailure_.empty()) startFailure_ = "the engine could not be started";
        }
    }
    if (link_.running()) return true;
    output_.send("Error starting engine.");
    link_.signalStarted();
    return false;
}

void UciFrontEnd::handlePosition(const std::string& line) {
    const std::string refused = readPositionCommand(line, position_);
    if (!refused.empty()) {
        output_.send("info string illegal move " + refused +
                     " in position: the moves from it on are ignored");
    }
}

void UciFrontEnd::quit() {
    session_.finishForQuit(QuitMoveWaitMs);
    link_.quit();
}

bool UciFrontEnd::handleLine(const std::string& line) {
    const std::string command = trimWhiteSpace(line);
    if (command.empty()) return true;
    logLine(command, "C>");

    if (command == "uci") {
        handleUci();
    } else if (command == "isready") {
        if (!ensureEngine()) return false;
        output_.send("readyok");
    } else if (command == "quit") {
        quit();
    } else if (command == "stop") {
        session_.stop();
    } else {
        const std::string word = firstWord(command);
        // Settings go to the engine when it starts (the start-up ones must
        // come before it); these commands need it now.
        if ((word == "ucinewgame" || word == "go" || word == "position" || word == "ponderhit") &&
            !ensureEngine()) {
            return false;
        }
        if (word == "setoption") {
            const std::string note = options_.apply(command);
            if (!note.empty()) output_.send("info string " + note);
        } else if (word == "go") {
            translation_.go(command, position_);
        } else if (word == "position") {
            handlePosition(command);
        } else if (word == "ponderhit") {
            translation_.ponderHit();
        }
    }
    return true;
}
