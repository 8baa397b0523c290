// Dispatch of the interface's UCI commands.
#include "uci/front_end.h"

#include "config/adapter_config.h"
#include "logging/log.h"
#include "options/apply_option.h"
#include "options/option_list.h"
#include "process/engine_process.h"
#include "process/engine_quit.h"
#include "process/engine_startup.h"
#include "text/text_words.h"
#include "uci/interface_output.h"
#include "uci/position_command.h"
#include "xboard/engine_session.h"

namespace {

// How long quit waits for the move of a thinking engine.
constexpr int QuitMoveWaitMs = 3000;

std::string firstWord(const std::string& line) {
    size_t end = 0;
    while (end < line.size() && !isWhiteSpace(line[end])) ++end;
    return line.substr(0, end);
}

}  // namespace

void UciFrontEnd::handleUci() {
    sendToInterface("id name " + adapterConfig.name.get());
    // A configuration without an author names none.
    sendToInterface("id author " + (isEmptySetting(adapterConfig.author) ? std::string("unknown")
                                                                         : adapterConfig.author));
    for (const std::string& option : optionListLines()) sendToInterface(option);
    sendToInterface("uciok");
}

// The first "isready" starts the engine; its "readyok" therefore comes only
// after the whole start-up dialogue. An interface that never asks starts it
// with the first command that needs it. False when it cannot be started.
bool UciFrontEnd::ensureEngine() {
    if (!engineProcess.running()) {
        if (startEngine()) {
            session_.engineStarted();
        } else {
            startFailure_ = startFailureReason();
            if (startFailure_.empty()) startFailure_ = startProblem_;
            if (startFailure_.empty()) startFailure_ = "the engine could not be started";
        }
    }
    if (engineProcess.running()) return true;
    sendToInterface("Error starting engine.");
    signalStartedEvent();
    return false;
}

void UciFrontEnd::handlePosition(const std::string& line) {
    const std::string refused = readPositionCommand(line, position_);
    if (!refused.empty()) {
        sendToInterface("info string illegal move " + refused +
                        " in position: the moves from it on are ignored");
    }
}

void UciFrontEnd::quit() {
    session_.finishForQuit(QuitMoveWaitMs);
    quitEngine();
}

bool UciFrontEnd::handleLine(const std::string& line) {
    const std::string command = trimWhiteSpace(line);
    if (command.empty()) return true;
    logLine(command, "C>");

    if (command == "uci") {
        handleUci();
    } else if (command == "isready") {
        if (!ensureEngine()) return false;
        sendToInterface("readyok");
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
            const std::string note = applyOption(command);
            if (!note.empty()) sendToInterface("info string " + note);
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
