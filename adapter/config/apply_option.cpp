// applyOption: decodes one "setoption" line and applies it to the built-in
// settings, or hands it to the extra options.
#include "config/apply_option.h"

#include <cctype>
#include <utility>
#include <vector>

#include "config/adapter_config.h"
#include "config/adapter_state.h"
#include "config/escape_decoding.h"
#include "config/text_words.h"
#include "logging/log.h"
#include "options/extra_options.h"
#include "options/help_document.h"
#include "process/engine_output.h"
#include "process/engine_process.h"

namespace {

char firstUpper(const std::string& value) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
}

// True when the first character, upper-cased, is "T".
bool decodeBoolean(const std::string& value) {
    return !value.empty() && firstUpper(value) == 'T';
}

EditMode decodeEdit(const std::string& value) {
    char c = firstUpper(value);
    if (c == '1' || c == 'E') return EditMode::Edit;
    if (c == '2' || c == 'C') return EditMode::CbEdit;
    return EditMode::Setboard;
}

int decodePriority(const std::string& value) {
    char c = firstUpper(value);
    if (c == '1' || c == 'B') return -1;
    if (c == '2' || c == 'L') return -15;
    return 0;
}

LevelExtendMode decodeLevelExtend(const std::string& value) {
    char c = firstUpper(value);
    if (c == '1' || c == 'S') return LevelExtendMode::Strict;
    if (c == '2' || c == 'F') return LevelExtendMode::Failsafe;
    return LevelExtendMode::Progressive;
}

// Boolean and enumeration settings given an empty value keep their value:
// an empty text carries no choice, and reading it as false or as the first
// choice would silently change a setting the user did not mean to set.
bool setBoolean(std::atomic<bool>& field, const std::string& value) {
    if (value.empty()) return false;
    field = decodeBoolean(value);
    return true;
}

// The boolean settings that are only stored; null for any other name.
std::atomic<bool>* plainBooleanSetting(const std::string& name) {
    AdapterConfig& c = adapterConfig;
    const std::pair<const char*, std::atomic<bool>*> settings[] = {
        {"AddHintMove", &c.addHintMove},
        {"Analyze", &c.analyze},
        {"UseUndo", &c.useUndo},
        {"RunIdle", &c.runIdle},
        {"TerminateHard", &c.terminateHard},
        {"HashOnCommandline", &c.hashOnCommandline},
        {"WhiteScore", &c.whiteScore},
        {"OwnBook", &c.ownBook},
    };
    for (const auto& [key, field] : settings) {
        if (name == key) return field;
    }
    return nullptr;
}

}  // namespace

void applyOption(const std::string& line) {
    std::vector<std::string> words = splitWords(line);
    if (words.size() < 3) return;

    size_t valueWord = words.size();
    for (size_t i = 2; i < words.size(); ++i) {
        if (words[i] == "value") {
            valueWord = i;
            break;
        }
    }
    std::string name = joinWords(words, 2, valueWord);
    if (valueWord == words.size()) {
        if (name == "Help") {
            openHelp();
        } else {
            applyExtraOption(name, "");
        }
        return;
    }
    std::string value = joinWords(words, valueWord + 1, words.size());
    if (value == kEmptySetting) value.clear();

    // The built-in names all differ, so the order of these tests does not
    // matter; names compare exactly, with case.
    AdapterConfig& config = adapterConfig;
    if (name == "Program") {
        config.program = value;
    } else if (name == "InitString") {
        config.initString = decodeEscapes(value);
    } else if (name == "HashCommand") {
        std::string command = decodeEscapes(value);
        if (!command.empty() && command.find("%i") == std::string::npos) command += " %i";
        config.hashCommand = command;
    } else if (name == "InitTime") {
        config.initTime = readDecimal(value);
    } else if (name == "Delay") {
        config.delay = readDecimal(value);
    } else if (name == "Hash") {
        int hash = readDecimal(value);
        if (hash != config.hash) {
            config.hash = hash;
            sendHashCommand();
        }
    } else if (name == "Protocol") {
        config.protocol = readDecimal(value);
    } else if (name == "Edit") {
        if (!value.empty()) config.edit = decodeEdit(value);
    } else if (name == "Priority") {
        // Applied to the engine by the next priority check.
        if (!value.empty()) config.priority = decodePriority(value);
    } else if (name == "Computer") {
        if (setBoolean(config.computer, value) && config.computer && engineProcess.running())
            sendToEngine("computer");
    } else if (name == "ShowThinkingMove") {
        setBoolean(config.showThinkingMove, value);
        adapterState.statusPolling = StatusPolling::Off;
    } else if (name == "Ponder") {
        if (setBoolean(config.ponder, value)) sendPonderMode();
    } else if (name == "LevelExtend") {
        if (!value.empty()) config.levelExtend = decodeLevelExtend(value);
    } else if (name == "Logfile") {
        if (!value.empty()) setLogfile(decodeBoolean(value));
    } else if (std::atomic<bool>* field = plainBooleanSetting(name)) {
        setBoolean(*field, value);
    } else {
        applyExtraOption(name, value);
    }
}
