// The configuration file: choosing it from the command line and reading its
// [ENGINE], [OPTIONS] and [EXTRAS] sections.
#pragma once

#include <string>
#include <vector>

inline constexpr const char* kDefaultConfigFile = "Relayo.eng";

struct ConfigChoice {
    std::string name;    // the file read, or tried
    bool named = false;  // given on the command line
    bool read = false;   // it could be read
};

// The process-wide option table's reading of a configuration file (see
// instances.cpp and OptionTable): false when the file cannot be opened for
// reading. The command-line arguments after the program name, joined with
// single spaces and trimmed, name the file; without arguments it is
// "Relayo.eng".
bool readConfigFile(const std::string& fileName);
ConfigChoice readChosenConfigFile(const std::vector<std::string>& arguments);
