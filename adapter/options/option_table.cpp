// The option table: the built-in options, "setoption", the option list,
// the visible list and the help document.
#include "options/option_table.h"

#include <algorithm>
#include <atomic>
#include <cctype>

#include "config/escape_decoding.h"
#include "logging/log.h"
#include "platform/document_opener.h"
#include "platform/file_paths.h"
#include "process/engine_link.h"
#include "text/text_words.h"

namespace {

// An empty value is allowed: value[0] is then the terminating null character, which matches no
// letter or digit. The cast to unsigned char is needed because toupper is undefined for negative
// char values.
char firstUpper(const std::string& value) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
}

// A choice is picked by its first letter or by its position (a digit).
int choiceIndex(const std::string& value, const std::vector<std::string>& choices) {
    // Only the first character counts, and the first match wins. With the choices setboard, edit
    // and cb-edit, both "Edit" and "1" give 1, and "c" gives 2. Choices sharing a first letter
    // could be told apart only by digit.
    const char c = firstUpper(value);
    for (size_t i = 0; i < choices.size(); ++i) {
        if (c == static_cast<char>('0' + i) ||
            c == static_cast<char>(std::toupper(static_cast<unsigned char>(choices[i][0]))))
            return static_cast<int>(i);
    }
    // Text that matches nothing, an empty value included, falls back to the first choice. Callers
    // that want an empty value to change nothing must test for it beforehand.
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
    // The lambdas hold a reference to the field, so the settings object must outlive the table.
    return {name,
            OptionKind::Check,
            listed,
            0,
            0,
            {},
            [&field] { return std::string(trueFalse(field)); },
            [&field, changed](const std::string& value) {
                if (value.empty()) return;
                // A value starting with T or t means true and everything else means false, so "1"
                // and "yes" switch the option off.
                field = firstUpper(value) == 'T';
                // Runs after the field is stored, so the callback can read the new value. It also
                // runs when the value is the same as before.
                if (changed) changed();
            },
            nullptr};
}

// Without a store callback the clamped number goes straight into the field. With one, the callback
// has to write the field itself, which lets it compare the old and new numbers first.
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
                // Out-of-range numbers are pulled to the nearest limit rather than refused: with
                // the range 0 to 256, 300 becomes 256.
                const int number = std::clamp(readDecimal(value), min, max);
                if (store) {
                    store(number);
                } else {
                    field = number;
                }
            },
            nullptr};
}

// The enum's values must count up from 0 in the same order as the choices, because the value is
// used directly as an index when shown and is made from an index when set.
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
    // The test runs on the decoded text. "memory" becomes "memory %i", while an empty command
    // stays empty instead of turning into a bare number.
    if (!command.empty() && command.find("%i") == std::string::npos) command += " %i";
    return command;
}

constexpr const char* kHelpDocument = "Relayo.html";

}  // namespace

// Builds the table in the order in which the options are listed. The lambdas capture the settings
// and the link by reference, not the table itself, so both must live as long as the entries do.
std::vector<BuiltInOption> OptionTable::makeBuiltIns() {
    AdapterConfig& c = config_;
    EngineLink& link = link_;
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
             [&c, &link](int hash) {
                 // An unchanged size sends nothing, so an interface may repeat its settings
                 // without the engine getting the command again.
                 if (hash == c.hash) return;
                 // Stored before the command is sent, since sendHashCommand is not handed the
                 // number.
                 c.hash = hash;
                 link.sendHashCommand();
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
         [&c, &link](const std::string& value) {
             // This entry is written out rather than made by spin because it needs a listedNow
             // condition, so it repeats the clamp with the same limits as its min and max.
             const int threads = std::clamp(readDecimal(value), 1, 256);
             if (threads == c.threads) return;
             c.threads = threads;
             link.sendThreadsCommand();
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
        check("Ponder", c.ponder, [&link] { link.sendPonderMode(); }),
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
             // There is no settings field behind this option: the state shown is whether the log
             // file is open, and setting it goes directly to the log.
             if (!value.empty()) setLogfile(firstUpper(value) == 'T');
         },
         nullptr},
        // Applied to the engine by the next priority check.
        {"Priority", OptionKind::Combo, true, 0, 0, priorities,
         [&c] {
             // Must mirror the mapping in the setter below. A stored priority other than -15 or -1
             // is shown as Normal.
             return std::string(c.priority == -15  ? "Low"
                                : c.priority == -1 ? "BelowNormal"
                                                   : "Normal");
         },
         [&c, priorities](const std::string& value) {
             if (value.empty()) return;
             const int index = choiceIndex(value, priorities);
             // Turns the position in priorities into the stored number: "Low" or "2" gives -15,
             // "BelowNormal" or "1" gives -1, and the rest give 0. Reordering priorities would
             // break this.
             c.priority = index == 2 ? -15 : index == 1 ? -1 : 0;
         },
         nullptr},
        check("RunIdle", c.runIdle),
        check("Computer", c.computer,
              [&c, &link] {
                  // The field already holds the new value here. Only switching on sends a command,
                  // and only to a running engine; switching off sends nothing.
                  if (c.computer && link.running()) link.send("computer");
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

// makeBuiltIns reads config_ and link_, so both must stay declared before builtIns_ in the class:
// members are initialised in declaration order.
OptionTable::OptionTable(AdapterConfig& config, EngineLink& link)
    : config_(config), link_(link), builtIns_(makeBuiltIns()) {}

// The limits are passed as text so that extra options can hand over theirs as they stand; they are
// used for spins only. A combo gives, for example, "option name Edit type combo default setboard
// var setboard var edit var cb-edit".
std::string optionLine(const std::string& name, OptionKind kind, const std::string& shown,
                       const std::string& min, const std::string& max,
                       const std::vector<std::string>& choices) {
    std::string line = "option name " + name;
    switch (kind) {
        case OptionKind::String:
            return line + " type string default " + shown;
        case OptionKind::Spin:
            return line + " type spin default " + shown + " min " + min + " max " + max;
        case OptionKind::Check:
            return line + " type check default " + shown;
        case OptionKind::Combo:
            line += " type combo default " + shown;
            for (const std::string& choice : choices) line += " var " + choice;
            return line;
        case OptionKind::Button:
            return line + " type button";
    }
    // Reached only for a kind that no case names; the line then carries just the name.
    return line;
}

// Extra options come first, then the built-in ones in table order. The current values are read at
// each call, so the answer reflects earlier setoption lines.
std::vector<std::string> OptionTable::lines() const {
    std::vector<std::string> lines;
    // One name governs the whole group: extra options are not looked up singly in the visible
    // list.
    if (isVisible("Extras")) {
        for (const ExtraOption& option : extras.all()) {
            lines.push_back(optionLine(option.name, option.type, option.defaultValue, option.low,
                                       option.high, option.choices()));
        }
    }
    for (const BuiltInOption& option : builtIns_) {
        // Three separate conditions: listed is fixed, listedNow depends on the current settings,
        // and the visible list is the user's choice. They affect the listing only; apply still
        // accepts a hidden option.
        if (!option.listed || (option.listedNow && !option.listedNow()) || !isVisible(option.name))
            continue;
        // A button has no shown function, and calling an empty std::function would throw, hence
        // the test.
        lines.push_back(
            optionLine(option.name, option.kind, option.shown ? option.shown() : std::string(),
                       std::to_string(option.min), std::to_string(option.max), option.choices));
    }
    return lines;
}

std::string OptionTable::apply(const std::string& line) {
    std::vector<std::string> words = splitWords(line);
    // The first two words are skipped without being checked; the name starts at the third.
    if (words.size() < 3) return "";

    // The word count stands for "no value given". For "setoption name Hash value 64" this becomes
    // 3, the name is "Hash" and the value "64".
    size_t valueWord = words.size();
    for (size_t i = 2; i < words.size(); ++i) {
        if (words[i] == "value") {
            valueWord = i;
            // Stopping at the first "value" keeps later ones as part of the value text, but an
            // option name cannot contain that word.
            break;
        }
    }
    const std::string name = joinWords(words, 2, valueWord);
    const BuiltInOption* option = nullptr;
    for (const BuiltInOption& builtIn : builtIns_) {
        // Names are compared exactly, including case.
        if (name == builtIn.name) {
            option = &builtIn;
            break;
        }
    }
    if (valueWord == words.size()) {
        // Help is the only built-in button.
        if (option != nullptr && option->kind == OptionKind::Button) return openHelp();
        // A built-in option named without a value keeps its setting; the name is passed to the
        // extra options with an empty text.
        extras.apply(name, "", link_);
        return "";
    }
    std::string value = joinWords(words, valueWord + 1, words.size());
    // Translated here, so the apply functions see a plain empty string and need not know the
    // marker.
    if (value == kEmptySetting) value.clear();
    // The button has no apply function to call, so a button name that comes with a value goes to
    // the extra options instead.
    if (option != nullptr && option->kind != OptionKind::Button) {
        option->apply(value);
    } else {
        extras.apply(name, value, link_);
    }
    return "";
}

void OptionTable::addVisibleNames(const std::string& commaSeparated) {
    // Set even when the text holds no names. The list then exists but is empty, which hides every
    // option. Repeated calls add to the names already there.
    visibleListExists_ = true;
    size_t start = 0;
    // The last name ends at the text's end, which moves start one past the size and ends the loop.
    // "Hash,,Ponder" yields Hash, an empty piece that is skipped, and Ponder.
    while (start <= commaSeparated.size()) {
        size_t comma = commaSeparated.find(',', start);
        if (comma == std::string::npos) comma = commaSeparated.size();
        std::string name = trimWhiteSpace(commaSeparated.substr(start, comma - start));
        if (!name.empty()) visibleNames_.push_back(name);
        start = comma + 1;
    }
}

bool OptionTable::isVisible(const std::string& name) const {
    if (!visibleListExists_) return true;
    return std::find(visibleNames_.begin(), visibleNames_.end(), name) != visibleNames_.end();
}

void OptionTable::clearVisibleList() {
    // The flag must be reset along with the names: clearing the names alone would hide everything
    // instead of showing everything.
    visibleListExists_ = false;
    visibleNames_.clear();
}

// The document is looked for in the current directory (where interfaces
// normally start the adapter), then beside the program, where the build
// puts it, and then in the documentation directory of an installation
// (<prefix>/share/doc/relayo beside <prefix>/bin).
std::string OptionTable::openHelp() const {
    const std::string here = currentDirectory();
    std::vector<std::string> candidates{
        joinPath(here.empty() ? std::string(".") : here, kHelpDocument)};
    const std::string besideProgram = programDirectory();
    // With no known program directory only the current directory is searched.
    if (!besideProgram.empty()) {
        candidates.push_back(joinPath(besideProgram, kHelpDocument));
        candidates.push_back(
            joinPath(besideProgram, std::string("../share/doc/relayo/") + kHelpDocument));
    }
    std::string tried;
    for (const std::string& path : candidates) {
        if (fileExists(path)) {
            // The first file that exists decides: if it cannot be opened, the later places are not
            // tried and the failure is reported.
            if (openDocument(path)) return "";
            return "no program to open " + path + " with";
        }
        tried += (tried.empty() ? "" : ", ") + path;
    }
    // Names every path tried, separated by commas, and travels back through apply to the
    // interface.
    return std::string("no help page ") + kHelpDocument + ": looked for " + tried;
}
