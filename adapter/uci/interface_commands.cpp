// Dispatch of the interface's UCI commands. Each command is handled to its
// end on the interface reader thread before the next line is read.
#include "uci/interface_commands.h"

#include "config/adapter_config.h"
#include "config/adapter_state.h"
#include "config/apply_option.h"
#include "config/text_words.h"
#include "logging/log.h"
#include "options/option_list.h"
#include "process/engine_output.h"
#include "process/engine_process.h"
#include "process/engine_quit.h"
#include "process/engine_startup.h"
#include "translate/translate_go.h"
#include "uci/fallback_bestmove.h"
#include "uci/interface_output.h"
#include "uci/ponderhit_command.h"
#include "uci/position_command.h"

namespace {

void handleUci() {
    sendToInterface("id name " + adapterConfig.name.get());
    sendToInterface("id author " + adapterConfig.author);
    for (const std::string& option : optionListLines()) sendToInterface(option);
    sendToInterface("uciok");
}

// The first "isready" starts the engine; its "readyok" therefore comes only
// after the whole start-up dialogue.
bool handleIsReady() {
    if (!engineProcess.running()) startEngine();
    if (engineProcess.running()) {
        sendToInterface("readyok");
        return true;
    }
    sendToInterface("Error starting engine.");
    signalStartedEvent();
    return false;
}

void handleStop() {
    adapterState.statusPolling = StatusPolling::Off;
    const SearchState state = adapterState.searchState;
    if (state == SearchState::Thinking) {
        // The "bestmove" comes from the engine's move, or from the timer
        // when the engine stays silent.
        sendToEngine("?");
        adapterState.stopCountdown = 4;
        return;
    }
    if (state == SearchState::Analysing) sendToEngine("exit");
    fallbackBestmove();
}

std::string firstWord(const std::string& line) {
    size_t end = 0;
    while (end < line.size() && !isWhiteSpace(line[end])) ++end;
    return line.substr(0, end);
}

}  // namespace

bool handleInterfaceLine(const std::string& line) {
    const std::string command = trimWhiteSpace(line);
    if (command.empty()) return true;
    logLine(command, "C>");

    if (command == "uci") {
        handleUci();
    } else if (command == "isready") {
        return handleIsReady();
    } else if (command == "quit") {
        quitEngine();
    } else if (command == "stop") {
        handleStop();
    } else {
        const std::string word = firstWord(command);
        if (word == "setoption") {
            applyOption(command);
        } else if (word == "go") {
            translateGo(command);
        } else if (word == "position") {
            handlePositionCommand(command);
        } else if (word == "ponderhit") {
            handlePonderhitCommand();
        }
    }
    return true;
}
