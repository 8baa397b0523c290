// The VisibleList of the option list.
#include "options/visible_list.h"

#include <vector>

#include "text/text_words.h"

namespace {

// Keeps one list for the whole program, with a separate flag because a list without names differs
// from no list. Repeated calls of addVisibleNames extend the list until clearVisibleList drops
// both.
bool listExists = false;
std::vector<std::string> visibleNames;

}  // namespace

void addVisibleNames(const std::string& commaSeparated) {
    // Set even if the text holds no name, so an empty "Visible" value alone hides every option.
    listExists = true;
    size_t start = 0;
    while (start <= commaSeparated.size()) {
        size_t comma = commaSeparated.find(',', start);
        if (comma == std::string::npos) comma = commaSeparated.size();
        std::string name = trimWhiteSpace(commaSeparated.substr(start, comma - start));
        if (!name.empty()) visibleNames.push_back(name);
        start = comma + 1;
    }
}

bool isOptionVisible(const std::string& name) {
    if (!listExists) return true;
    for (const std::string& visible : visibleNames) {
        if (visible == name) return true;
    }
    return false;
}

void clearVisibleList() {
    listExists = false;
    visibleNames.clear();
}
