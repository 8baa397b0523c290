// The built-in options, described once each: name, UCI type, range or
// choices, how the current value is shown in the option list, and how a
// value from "setoption" or the configuration file is applied. The option
// list, the configuration file's [OPTIONS] section and "setoption" all read
// this table.
#pragma once

#include <functional>
#include <string>
#include <vector>

enum class OptionKind { String, Spin, Check, Combo, Button };

struct BuiltInOption {
    const char* name;
    OptionKind kind;
    bool listed;  // shown in the "uci" answer
    int min = 0;  // spin range; values are clamped to it
    int max = 0;
    std::vector<std::string> choices;               // combo
    std::function<std::string()> shown;             // the current value as listed
    std::function<void(const std::string&)> apply;  // a value (never "<empty>")
    std::function<bool()> listedNow;                // listed only while this holds
};

// In the order of the option list.
const std::vector<BuiltInOption>& builtInOptions();
// The option of that name (exact, with case), or null.
const BuiltInOption* findBuiltInOption(const std::string& name);
// The "option name ..." line of a listed option.
std::string optionLine(const BuiltInOption& option);
