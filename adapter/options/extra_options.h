// Extra options: engine commands that the configuration file's [EXTRAS]
// section exposes to the interface as UCI options, and the pre-setup files
// a combo extra option can send.
#pragma once

#include <string>
#include <vector>

class EngineLink;

// The UCI option types, of built-in and extra options alike.
enum class OptionKind { String, Spin, Check, Combo, Button };
using ExtraOptionType = OptionKind;

struct ExtraOption {
    std::string name;
    std::string command;  // escape-decoded template ("%i" for spin, "%s" otherwise)
    ExtraOptionType type = ExtraOptionType::Button;
    std::string defaultValue;
    std::string low;   // spin: minimum; check: text for false; combo: choices joined by "|"
    std::string high;  // spin: maximum; check: text for true

    std::vector<std::string> choices() const;  // combo choices in order
};

class ExtraOptions {
  public:
    // One [EXTRAS] line: name = key, definition = value ("command|type|...").
    // Returns false when the line defines nothing.
    bool define(const std::string& name, const std::string& definition);
    // A "setoption" for a name that is not built in (value empty without
    // "value"): the command goes to the engine, or waits for its start.
    void apply(const std::string& name, const std::string& value, EngineLink& link) const;

    const std::vector<ExtraOption>& all() const { return options_; }
    void clear() { options_.clear(); }

  private:
    std::vector<ExtraOption> options_;
};

// The command text of a combo that reads a pre-setup file instead.
inline constexpr const char* kReadFileCommand = "<readfile> %s";

// The process-wide option table's extra options (see instances.cpp).
bool defineExtraOption(const std::string& name, const std::string& definition);
void applyExtraOption(const std::string& name, const std::string& value);
const std::vector<ExtraOption>& extraOptions();
void clearExtraOptions();
