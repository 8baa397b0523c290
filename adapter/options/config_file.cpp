// Reading the configuration file: sections, keys and values.
#include "options/config_file.h"

#include "logging/text_file.h"
#include "options/option_table.h"
#include "text/text_words.h"

namespace {

enum class Section { None, Engine, Options, Extras };

}  // namespace

bool OptionTable::readConfigFile(const std::string& fileName) {
    TextFile file;
    if (!file.open(fileName, TextFile::Access::Read, false)) return false;
    Section section = Section::None;
    std::string raw;
    bool firstLine = true;
    while (file.readLine(raw)) {
        // A UTF-8 byte-order mark that an editor put in front of the file.
        if (firstLine && raw.rfind("\xEF\xBB\xBF", 0) == 0) raw.erase(0, 3);
        firstLine = false;
        std::string line = trimWhiteSpace(raw);
        if (line.empty() || line[0] == ';') continue;
        if (equalsIgnoringCase(line, "[ENGINE]")) {
            section = Section::Engine;
            continue;
        }
        if (equalsIgnoringCase(line, "[OPTIONS]")) {
            section = Section::Options;
            continue;
        }
        if (equalsIgnoringCase(line, "[EXTRAS]")) {
            section = Section::Extras;
            continue;
        }
        if (section == Section::None) continue;
        size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        std::string key = trimWhiteSpace(line.substr(0, equals));
        std::string value = trimWhiteSpace(line.substr(equals + 1));
        switch (section) {
            case Section::Engine:
                if (equalsIgnoringCase(key, "Name")) {
                    config_.name = value;
                } else if (equalsIgnoringCase(key, "Author")) {
                    config_.author = value;
                } else if (equalsIgnoringCase(key, "Visible")) {
                    addVisibleNames(value);
                }
                break;
            case Section::Options:
                if (key == "Visible") {
                    addVisibleNames(value);
                } else {
                    apply("setoption name " + key + " value " + value);
                }
                break;
            case Section::Extras:
                extras.define(key, value);
                break;
            case Section::None:
                break;
        }
    }
    file.close();
    return true;
}

// The file is read once at start; its name goes to the file system as the
// user wrote it (a directory part included), relative to the current
// directory unless absolute.
ConfigChoice OptionTable::readChosenConfigFile(const std::vector<std::string>& arguments) {
    std::string joined;
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) joined += ' ';
        joined += arguments[i];
    }
    ConfigChoice choice;
    choice.name = trimWhiteSpace(joined);
    choice.named = !choice.name.empty();
    if (!choice.named) choice.name = kDefaultConfigFile;
    // Without a readable default file every setting keeps its default; a
    // file the user named must be read.
    choice.read = readConfigFile(choice.name);
    return choice;
}
