// The table of built-in options.
#include "options/option_table.h"

#include <algorithm>
#include <atomic>
#include <cctype>

#include "config/adapter_config.h"
#include "config/escape_decoding.h"
#include "logging/log.h"
#include "process/engine_output.h"
#include "process/engine_process.h"
#include "text/text_words.h"

namespace {

char firstUpper(const std::string& value) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
}

// A choice is picked by its first letter or by its position (a digit).
int choiceIndex(const std::string& value, const std::vector<std::string>& choices) {
    const char c = firstUpper(value);
    for (size_t i = 0; i < choices.size(); ++i) {
        if (c == static_cast<char>('0' + i) ||
            c == static_cast<char>(std::toupper(static_cast<unsigned char>(choices[i][0]))))
            return static_cast<int>(i);
    }
    return 0;
}

const char* trueFalse(bool value) {
    return value ? "true" : "false";
}

// InitString and HashCommand are stored escape-decoded, and InitString
// normally holds several commands separated by line feeds. Written back as
// the escapes "\n" and "\r" they keep the option line whole, and the text
// the interface sends back decodes to the same setting.
std::string lineSafe(const std::string& text) {
    std::string shown;
    for (char c : text) {
        if (c == '\n') {
            shown += "\\n";
        } else if (c == '\r') {
            shown += "\\r";
        } else {
            shown += c;
        }
    }
    return shown;
}

// Boolean and choice settings given an empty value keep their value: an
// empty text carries no choice.
BuiltInOption check(const char* name, std::atomic<bool>& field,
                    std::function<void()> changed = nullptr, bool listed = true) {
    return {name,
            OptionKind::Check,
            listed,
            0,
            0,
            {},
            [&field] { return std::string(trueFalse(field)); },
            [&field, changed](const std::string& value) {
                if (value.empty()) return;
                field = firstUpper(value) == 'T';
                if (changed) changed();
            },
            nullptr};
}

BuiltInOption spin(const char* name, std::atomic<int>& field, int min, int max,
                   std::function<void(int)> store = nullptr) {
    return {name,
            OptionKind::Spin,
            true,
            min,
            max,
            {},
            [&field] { return std::to_string(field.load()); },
            [&field, min, max, store](const std::string& value) {
                const int number = std::clamp(readDecimal(value), min, max);
                if (store) {
                    store(number);
                } else {
                    field = number;
                }
            },
            nullptr};
}

template <typename Enum>
BuiltInOption combo(const char* name, std::atomic<Enum>& field, std::vector<std::string> choices) {
    return {name,
            OptionKind::Combo,
            true,
            0,
            0,
            choices,
            [&field, choices] { return choices[static_cast<size_t>(field.load())]; },
            [&field, choices](const std::string& value) {
                if (!value.empty()) field = static_cast<Enum>(choiceIndex(value, choices));
            },
            nullptr};
}

// HashCommand and ThreadsCommand: escapes decoded; a command without "%i"
// takes the number at its end.
std::string numberCommand(const std::string& value) {
    std::string command = decodeEscapes(value);
    if (!command.empty() && command.find("%i") == std::string::npos) command += " %i";
    return command;
}

std::vector<BuiltInOption> makeTable() {
    AdapterConfig& c = adapterConfig;
    const std::vector<std::string> priorities = {"Normal", "BelowNormal", "Low"};
    return {
        {"Program",
         OptionKind::String,
         true,
         0,
         0,
         {},
         [&c] { return c.program; },
         [&c](const std::string& value) { c.program = value; },
         nullptr},
        {"InitString",
         OptionKind::String,
         true,
         0,
         0,
         {},
         [&c] { return lineSafe(c.initString); },
         [&c](const std::string& value) { c.initString = decodeEscapes(value); },
         nullptr},
        spin("Hash", c.hash, 0, 256,
             [&c](int hash) {
                 if (hash == c.hash) return;
                 c.hash = hash;
                 sendHashCommand();
             }),
        {"HashCommand",
         OptionKind::String,
         true,
         0,
         0,
         {},
         [&c] { return lineSafe(c.hashCommand); },
         [&c](const std::string& value) { c.hashCommand = numberCommand(value); },
         nullptr},
        // Threads is listed once ThreadsCommand says how the engine takes it.
        {"Threads",
         OptionKind::Spin,
         true,
         1,
         256,
         {},
         [&c] { return std::to_string(c.threads.load()); },
         [&c](const std::string& value) {
             const int threads = std::clamp(readDecimal(value), 1, 256);
             if (threads == c.threads) return;
             c.threads = threads;
             sendThreadsCommand();
         },
         [&c] { return !isEmptySetting(c.threadsCommand); }},
        {"ThreadsCommand",
         OptionKind::String,
         false,
         0,
         0,
         {},
         [&c] { return lineSafe(c.threadsCommand); },
         [&c](const std::string& value) { c.threadsCommand = numberCommand(value); },
         nullptr},
        check("HashOnCommandline", c.hashOnCommandline),
        spin("InitTime", c.initTime, 0, 30),
        spin("Delay", c.delay, 0, 1000),
        combo("Edit", c.edit, {"setboard", "edit", "cb-edit"}),
        check("Ponder", c.ponder, [] { sendPonderMode(); }),
        check("OwnBook", c.ownBook),
        check("ShowThinkingMove", c.showThinkingMove),
        check("Analyze", c.analyze),
        check("UseUndo", c.useUndo),
        check("WhiteScore", c.whiteScore),
        check("AddHintMove", c.addHintMove),
        {"Logfile",
         OptionKind::Check,
         true,
         0,
         0,
         {},
         [] { return std::string(trueFalse(logFileOpen())); },
         [](const std::string& value) {
             if (!value.empty()) setLogfile(firstUpper(value) == 'T');
         },
         nullptr},
        // Applied to the engine by the next priority check.
        {"Priority", OptionKind::Combo, true, 0, 0, priorities,
         [&c] {
             return std::string(c.priority == -15  ? "Low"
                                : c.priority == -1 ? "BelowNormal"
                                                   : "Normal");
         },
         [&c, priorities](const std::string& value) {
             if (value.empty()) return;
             const int index = choiceIndex(value, priorities);
             c.priority = index == 2 ? -15 : index == 1 ? -1 : 0;
         },
         nullptr},
        check("RunIdle", c.runIdle),
        check("Computer", c.computer,
              [&c] {
                  if (c.computer && engineProcess.running()) sendToEngine("computer");
              }),
        combo("LevelExtend", c.levelExtend, {"Progressive", "Strict", "Failsafe"}),
        spin("Protocol", c.protocol, 1, 2),
        {"Help",
         OptionKind::Button,
         true,
         0,
         0,
         {},
         nullptr,
         nullptr,  // applyOption opens the help document
         nullptr},
        check("TerminateHard", c.terminateHard, nullptr, false),
    };
}

}  // namespace

const std::vector<BuiltInOption>& builtInOptions() {
    static const std::vector<BuiltInOption> table = makeTable();
    return table;
}

const BuiltInOption* findBuiltInOption(const std::string& name) {
    for (const BuiltInOption& option : builtInOptions()) {
        if (name == option.name) return &option;
    }
    return nullptr;
}

std::string optionLine(const BuiltInOption& option) {
    std::string line = std::string("option name ") + option.name;
    switch (option.kind) {
        case OptionKind::String:
            return line + " type string default " + option.shown();
        case OptionKind::Spin:
            return line + " type spin default " + option.shown() + " min " +
                   std::to_string(option.min) + " max " + std::to_string(option.max);
        case OptionKind::Check:
            return line + " type check default " + option.shown();
        case OptionKind::Combo:
            line += " type combo default " + option.shown();
            for (const std::string& choice : option.choices) line += " var " + choice;
            return line;
        case OptionKind::Button:
            return line + " type button";
    }
    return line;
}
