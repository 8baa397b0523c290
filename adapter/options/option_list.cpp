// The option lines of the "uci" answer.
#include "options/option_list.h"

#include "options/extra_options.h"
#include "options/option_table.h"
#include "options/visible_list.h"

namespace {

// Builds the option lines in two passes: the extra options first, shown or hidden together under
// the one name "Extras", then the built-in table, filtered row by row. An extra option's default
// is the text it was defined with and does not follow later settings, while a built-in row reports
// its present value through optionLine.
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
            // With low "A|B" this appends " var A var B"; a combo without choices adds nothing.
            for (const std::string& choice : option.choices()) line += " var " + choice;
            return line;
        case ExtraOptionType::String:
            return line + " type string default " + option.defaultValue;
    }
    return line;
}

}  // namespace

std::vector<std::string> optionListLines() {
    std::vector<std::string> lines;
    if (isOptionVisible("Extras")) {
        for (const ExtraOption& option : extraOptions()) lines.push_back(extraLine(option));
    }
    for (const BuiltInOption& option : builtInOptions()) {
        if (option.listed && (!option.listedNow || option.listedNow()) &&
            isOptionVisible(option.name))
            lines.push_back(optionLine(option));
    }
    return lines;
}
