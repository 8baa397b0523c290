// The option lines of the "uci" answer.
#include "options/option_list.h"

#include "config/adapter_config.h"
#include "logging/log.h"
#include "options/extra_options.h"
#include "options/visible_list.h"

namespace {

const char* trueFalse(bool value) {
    return value ? "true" : "false";
}

// InitString and HashCommand are stored escape-decoded, and InitString
// normally holds several commands separated by line feeds. Shown as they
// are, those line breaks would cut the option line in two and hand the
// interface a stray line; written back as the escapes "\n" and "\r" they
// keep the line whole, and the text the interface sends back decodes to
// the same setting.
std::string lineSafeSetting(const std::string& text) {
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

std::string checkLine(const std::string& name, bool value) {
    return "option name " + name + " type check default " + trueFalse(value);
}

std::string extraLine(const ExtraOption& option) {
    std::string line = "option name " + option.name;
    switch (option.type) {
        case ExtraOptionType::Spin:
            return line + " type spin default " + option.defaultValue + " min " + option.low +
                   " max " + option.high;
        case ExtraOptionType::Button:
            return line + " type button";
        case ExtraOptionType::Check:
            return line + " type check default " + option.defaultValue;
        case ExtraOptionType::Combo:
            line += " type combo default " + option.defaultValue;
            for (const std::string& choice : option.choices()) line += " var " + choice;
            return line;
        case ExtraOptionType::String:
            return line + " type string default " + option.defaultValue;
    }
    return line;
}

}  // namespace

std::vector<std::string> optionListLines() {
    const AdapterConfig& c = adapterConfig;
    std::vector<std::string> lines;
    auto add = [&](const std::string& name, const std::string& line) {
        if (isOptionVisible(name)) lines.push_back(line);
    };
    if (isOptionVisible("Extras")) {
        for (const ExtraOption& option : extraOptions()) lines.push_back(extraLine(option));
    }
    add("Program", "option name Program type string default " + c.program);
    add("InitString",
        "option name InitString type string default " + lineSafeSetting(c.initString));
    add("Hash", "option name Hash type spin default " + std::to_string(c.hash) + " min 0 max 256");
    add("HashCommand",
        "option name HashCommand type string default " + lineSafeSetting(c.hashCommand));
    add("HashOnCommandline", checkLine("HashOnCommandline", c.hashOnCommandline));
    add("InitTime",
        "option name InitTime type spin default " + std::to_string(c.initTime) + " min 0 max 30");
    add("Delay",
        "option name Delay type spin default " + std::to_string(c.delay) + " min 0 max 1000");
    const char* edit = c.edit == EditMode::Edit     ? "edit"
                       : c.edit == EditMode::CbEdit ? "cb-edit"
                                                    : "setboard";
    add("Edit", std::string("option name Edit type combo default ") + edit +
                    " var setboard var edit var cb-edit");
    add("Ponder", checkLine("Ponder", c.ponder));
    add("OwnBook", checkLine("OwnBook", c.ownBook));
    add("ShowThinkingMove", checkLine("ShowThinkingMove", c.showThinkingMove));
    add("Analyze", checkLine("Analyze", c.analyze));
    add("UseUndo", checkLine("UseUndo", c.useUndo));
    add("WhiteScore", checkLine("WhiteScore", c.whiteScore));
    add("AddHintMove", checkLine("AddHintMove", c.addHintMove));
    add("Logfile", checkLine("Logfile", logFileOpen()));
    const char* priority = c.priority == -15 ? "Low" : c.priority == -1 ? "BelowNormal" : "Normal";
    add("Priority", std::string("option name Priority type combo default ") + priority +
                        " var Normal var BelowNormal var Low");
    add("RunIdle", checkLine("RunIdle", c.runIdle));
    add("Computer", checkLine("Computer", c.computer));
    const char* level = c.levelExtend == LevelExtendMode::Strict     ? "Strict"
                        : c.levelExtend == LevelExtendMode::Failsafe ? "Failsafe"
                                                                     : "Progressive";
    add("LevelExtend", std::string("option name LevelExtend type combo default ") + level +
                           " var Progressive var Strict var Failsafe");
    add("Protocol",
        "option name Protocol type spin default " + std::to_string(c.protocol) + " min 1 max 2");
    add("Help", "option name Help type button");
    return lines;
}
