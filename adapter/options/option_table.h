// OptionTable: the options the interface sees and sets. The built-in
// options are described once each (name, UCI type, range or choices, how
// the current value is shown and how a value is applied); the extra
// options come from the configuration file's [EXTRAS] section; the visible
// list restricts the option list. "setoption" lines, the configuration
// file's [OPTIONS] section and the "uci" answer's option list all go
// through the table. It works on the settings and the engine link it was
// given.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "config/adapter_config.h"
#include "options/config_file.h"
#include "options/extra_options.h"

class EngineLink;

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

class OptionTable {
  public:
    OptionTable(AdapterConfig& config, EngineLink& link);
    OptionTable(const OptionTable&) = delete;
    OptionTable& operator=(const OptionTable&) = delete;

    // One whole "setoption" line. Returns what the interface should be told
    // about it (empty normally).
    std::string apply(const std::string& line);
    // Every visible option line of the "uci" answer, in order.
    std::vector<std::string> lines() const;

    // The configuration file (false when it cannot be opened), and the file
    // the command-line arguments name (config_file.cpp).
    bool readConfigFile(const std::string& fileName);
    ConfigChoice readChosenConfigFile(const std::vector<std::string>& arguments);

    ExtraOptions extras;

    // The visible list: comma-separated names (each trimmed; empty names
    // skipped). Without a list every option is shown; "Extras" stands for
    // all extra options.
    void addVisibleNames(const std::string& commaSeparated);
    bool isVisible(const std::string& name) const;
    void clearVisibleList();

    const std::vector<BuiltInOption>& builtIns() const { return builtIns_; }
    const AdapterConfig& config() const { return config_; }

  private:
    std::vector<BuiltInOption> makeBuiltIns();
    // Opens the help document; what went wrong, or empty.
    std::string openHelp() const;

    AdapterConfig& config_;
    EngineLink& link_;
    std::vector<BuiltInOption> builtIns_;
    bool visibleListExists_ = false;
    std::vector<std::string> visibleNames_;
};

// The one "option name ..." line of the "uci" answer, for built-in and
// extra options alike.
std::string optionLine(const std::string& name, OptionKind kind, const std::string& shown,
                       const std::string& min, const std::string& max,
                       const std::vector<std::string>& choices);
