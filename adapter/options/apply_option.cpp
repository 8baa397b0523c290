// applyOption: decodes one "setoption" line and applies it to a built-in
// option (from the option table), or hands it to the extra options.
#include "options/apply_option.h"

#include <vector>

#include "config/adapter_config.h"
#include "options/extra_options.h"
#include "options/help_document.h"
#include "options/option_table.h"
#include "text/text_words.h"

std::string applyOption(const std::string& line) {
    std::vector<std::string> words = splitWords(line);
    if (words.size() < 3) return "";

    size_t valueWord = words.size();
    for (size_t i = 2; i < words.size(); ++i) {
        if (words[i] == "value") {
            valueWord = i;
            break;
        }
    }
    const std::string name = joinWords(words, 2, valueWord);
    const BuiltInOption* option = findBuiltInOption(name);
    if (valueWord == words.size()) {
        // Help is the only built-in button.
        if (option != nullptr && option->kind == OptionKind::Button) return openHelp();
        applyExtraOption(name, "");
        return "";
    }
    std::string value = joinWords(words, valueWord + 1, words.size());
    if (value == kEmptySetting) value.clear();
    if (option != nullptr && option->kind != OptionKind::Button) {
        option->apply(value);
    } else {
        applyExtraOption(name, value);
    }
    return "";
}
