// Extra options: engine commands that the configuration file's [EXTRAS]
// section exposes to the interface as UCI options.
#pragma once

#include <string>
#include <vector>

enum class ExtraOptionType { Spin, Button, Check, Combo, String };

struct ExtraOption {
    std::string name;
    std::string command;  // escape-decoded template ("%i" for spin, "%s" otherwise)
    ExtraOptionType type = ExtraOptionType::Button;
    std::string defaultValue;
    std::string low;   // spin: minimum; check: text for false; combo: choices joined by "|"
    std::string high;  // spin: maximum; check: text for true

    std::vector<std::string> choices() const;  // combo choices in order
};

// One [EXTRAS] line: name = key, definition = value ("command|type|...").
// Returns false when the line defines nothing.
bool defineExtraOption(const std::string& name, const std::string& definition);
// A "setoption" for a name that is not built in (value empty without "value").
void applyExtraOption(const std::string& name, const std::string& value);

const std::vector<ExtraOption>& extraOptions();
void clearExtraOptions();

// The command text of a combo that reads a pre-setup file instead.
inline constexpr const char* kReadFileCommand = "<readfile> %s";
