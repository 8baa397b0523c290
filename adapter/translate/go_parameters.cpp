// Reading the parameters of a UCI "go" line.
#include "translate/go_parameters.h"

#include <vector>

#include "text/text_words.h"

namespace {

// The keywords that take the next word as their number.
struct NumberKeyword {
    const char* word;
    // A pointer to member, so one table lookup can set whichever int field belongs to the keyword.
    int GoParameters::*field;
};

constexpr NumberKeyword NumberKeywords[] = {
    {"wtime", &GoParameters::wtime},         {"btime", &GoParameters::btime},
    {"winc", &GoParameters::winc},           {"binc", &GoParameters::binc},
    {"movestogo", &GoParameters::movestogo}, {"depth", &GoParameters::depth},
    {"nodes", &GoParameters::nodes},         {"mate", &GoParameters::mate},
    {"movetime", &GoParameters::movetime},
};

// The match is exact and case-sensitive; null means the word takes no number. The result points
// into the constant table, so it stays valid.
const NumberKeyword* numberKeyword(const std::string& word) {
    for (const NumberKeyword& keyword : NumberKeywords) {
        if (word == keyword.word) return &keyword;
    }
    return nullptr;
}

}  // namespace

GoParameters parseGoParameters(const std::string& line) {
    GoParameters go;
    const std::vector<std::string> words = splitWords(line);
    // Word 0 is the command itself, so reading starts at 1. A repeated keyword overwrites its
    // earlier value.
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (const NumberKeyword* keyword = numberKeyword(word)) {
            if (i + 1 < words.size()) {
                // Stepping i here consumes the number whatever it is: "go wtime btime 5" gives
                // wtime 0, leaves btime at -1 and skips the 5.
                const int number = readDecimal(words[++i]);
                go.*(keyword->field) = number;
            }
        } else if (word == "ponder") {
            go.ponder = true;
        } else if (word == "infinite") {
            go.infinite = true;
        } else if (word == "searchmoves") {
            // The moves that follow are skipped like any other word.
            go.searchmoves = true;
        }
    }
    return go;
}
