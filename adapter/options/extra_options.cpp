// Extra options: definition from the [EXTRAS] section, application by
// "setoption", and the pre-setup files of combo options.
#include "options/extra_options.h"

#include <cctype>

#include "config/adapter_config.h"
#include "config/escape_decoding.h"
#include "logging/log.h"
#include "logging/text_file.h"
#include "process/engine_link.h"
#include "text/text_words.h"

namespace {

std::vector<std::string> splitFields(const std::string& text) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (start <= text.size()) {
        size_t bar = text.find('|', start);
        if (bar == std::string::npos) bar = text.size();
        if (bar > start) fields.push_back(text.substr(start, bar - start));
        start = bar + 1;
    }
    return fields;
}

bool parseType(const std::string& word, ExtraOptionType& type) {
    if (word == "spin")
        type = ExtraOptionType::Spin;
    else if (word == "check")
        type = ExtraOptionType::Check;
    else if (word == "button")
        type = ExtraOptionType::Button;
    else if (word == "combo")
        type = ExtraOptionType::Combo;
    else if (word == "string")
        type = ExtraOptionType::String;
    else
        return false;
    return true;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A pre-setup file: the value followed by ".txt"; every line, trimmed, that
// is not empty and not a comment is one engine command.
void sendPresetupFile(const std::string& baseName, EngineLink& link) {
    const std::string fileName = baseName + ".txt";
    TextFile file;
    if (!file.open(fileName, TextFile::Access::Read, false)) {
        logLine("Failed to read pre setup from " + fileName, "--");
        return;
    }
    logLine("Read pre setup from " + fileName, "--");
    std::string raw;
    while (file.readLine(raw)) {
        std::string line = trimWhiteSpace(raw);
        if (line.empty() || line[0] == ';') continue;
        link.sendOrQueue(line);
    }
}

}  // namespace

std::vector<std::string> ExtraOption::choices() const {
    if (type != ExtraOptionType::Combo) return {};
    return splitFields(low);
}

bool ExtraOptions::define(const std::string& name, const std::string& definition) {
    std::vector<std::string> fields = splitFields(definition);
    ExtraOption option;
    if (fields.size() < 2 || !parseType(fields[1], option.type)) return false;
    option.name = name;
    switch (option.type) {
        case ExtraOptionType::Spin:
        case ExtraOptionType::Check:
            if (fields.size() < 5) return false;
            option.defaultValue = fields[2];
            option.low = fields[3];
            option.high = fields[4];
            break;
        case ExtraOptionType::Button:
            break;
        case ExtraOptionType::Combo:
            if (fields.size() > 2) option.defaultValue = fields[2];
            for (size_t i = 3; i < fields.size(); ++i) {
                if (i > 3) option.low += '|';
                option.low += fields[i];
            }
            break;
        case ExtraOptionType::String:
            option.defaultValue = fields.size() > 2 ? fields[2] : kEmptySetting;
            break;
    }
    option.command = decodeEscapes(fields[0]);
    if (option.type == ExtraOptionType::Spin) {
        if (option.command.find("%i") == std::string::npos) option.command += " %i";
    } else if (option.type != ExtraOptionType::Button) {
        if (option.command.find("%s") == std::string::npos) option.command += " %s";
    }
    options_.push_back(option);
    return true;
}

// Formatted commands are built in strings of any length, so no length limit
// is needed: a long value from the interface reaches the engine whole, as
// one command, instead of being cut into a different one.
void ExtraOptions::apply(const std::string& name, const std::string& value,
                         EngineLink& link) const {
    const ExtraOption* found = nullptr;
    for (const ExtraOption& option : options_) {
        if (option.name == name) {
            found = &option;
            break;
        }
    }
    if (!found) return;
    const ExtraOption& option = *found;
    // Spin, check and combo options set with an empty value do nothing:
    // there is no value to give the engine.
    switch (option.type) {
        case ExtraOptionType::Spin:
            if (!value.empty()) link.sendOrQueue(formatWithInt(option.command, readDecimal(value)));
            break;
        case ExtraOptionType::Button:
            link.sendOrQueue(option.command);
            break;
        case ExtraOptionType::Check:
            if (!value.empty()) {
                bool on = value[0] == 't' || value[0] == 'T' || value[0] == '1';
                link.sendOrQueue(formatWithText(option.command, on ? option.high : option.low));
            }
            break;
        case ExtraOptionType::Combo: {
            if (value.empty()) break;
            std::vector<std::string> choices = option.choices();
            std::string chosen = value;
            bool isChoice = false;
            for (const std::string& choice : choices) isChoice = isChoice || choice == value;
            if (!isChoice && isDigit(value[0])) {
                // A number picks a choice by its place (0 is the first).
                size_t index = static_cast<size_t>(readDecimal(value));
                if (index >= choices.size()) break;
                chosen = choices[index];
                isChoice = true;
            }
            if (option.command == kReadFileCommand) {
                // The value names a file to read, so only the configured
                // choices are allowed: the interface cannot pick a file.
                if (isChoice) sendPresetupFile(chosen, link);
                break;
            }
            link.sendOrQueue(formatWithText(option.command, chosen));
            break;
        }
        case ExtraOptionType::String:
            link.sendOrQueue(formatWithText(option.command, isEmptySetting(value) ? "" : value));
            break;
    }
}
