// "feature" lines: every item is answered "accepted <key>" (the adapter
// accepts whatever the engine offers); the items the adapter acts on set
// EngineFeatures or the matching settings.
#include "xboard/feature_line.h"

#include <vector>

#include "config/adapter_config.h"
#include "process/engine_features.h"
#include "text/text_words.h"

namespace {

bool endsWithQuote(const std::string& word) {
    return !word.empty() && word.back() == '"';
}

// Index of the last word of a quoted value that starts at words[first]: the
// first word from there that ends with a double quote. The quote that opens
// the value does not close it (a name may begin with a space), and a value
// written without quotes is that one word, so that the items after it are
// still read.
size_t endOfQuotedValue(const std::vector<std::string>& words, size_t first,
                        const std::string& value) {
    if (value.empty() || value.front() != '"') return first;
    if (value.size() >= 2 && endsWithQuote(value)) return first;
    size_t last = first + 1;
    while (last < words.size() && !endsWithQuote(words[last])) ++last;
    return last < words.size() ? last : words.size() - 1;
}

void applyFlagFeature(const std::string& key, bool on) {
    if (key == "setboard") {
        adapterConfig.edit = on ? EditMode::Setboard : EditMode::Edit;
    } else if (key == "san") {
        engineFeatures.san = on;
    } else if (key == "colors") {
        engineFeatures.colors = on;
    } else if (key == "time") {
        engineFeatures.time = on;
    } else if (key == "usermove") {
        engineFeatures.usermove = on;
    } else if (key == "analyze") {
        adapterConfig.analyze = on;
    } else if (key == "ping") {
        engineFeatures.ping = on;
    } else if (key == "nps") {
        engineFeatures.nps = on;
    } else if (key == "done") {
        engineFeatures.waitingForDone = !on;
        if (on) engineFeatures.doneDeclared = true;
    }
}

}  // namespace

void handleFeatureLine(const std::string& line,
                       const std::function<void(const std::string&)>& send) {
    const std::vector<std::string> words = splitWords(line);
    std::string previousKey;
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& item = words[i];
        const size_t equals = item.find('=');
        if (equals == std::string::npos) {
            // An item without "=" repeats the answer of the previous key.
            send("accepted " + previousKey);
            continue;
        }
        const std::string key = trimWhiteSpace(item.substr(0, equals));
        const std::string value = trimWhiteSpace(item.substr(equals + 1));
        if (key == "myname") {
            const size_t last = endOfQuotedValue(words, i, value);
            std::string name = value;
            for (size_t w = i + 1; w <= last; ++w) name += " " + words[w];
            adapterConfig.name = name;
            i = last;
        } else if (key == "variants") {
            i = endOfQuotedValue(words, i, value);
        }
        send("accepted " + key);
        // After the answer: "done" lets the start-up go on, and every
        // declaration is to be answered before the game starts.
        if (value == "1" || value == "0") applyFlagFeature(key, value == "1");
        previousKey = key;
    }
}
