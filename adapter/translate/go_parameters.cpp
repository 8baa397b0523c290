// Reading the parameters of a UCI "go" line.
#include "translate/go_parameters.h"

#include <vector>

#include "config/text_words.h"

GoParameters parseGoParameters(const std::string& line) {
    GoParameters go;
    const std::vector<std::string> words = splitWords(line);
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        int* number = nullptr;
        int ignored = 0;
        if (word == "wtime") {
            number = &go.wtime;
        } else if (word == "btime") {
            number = &go.btime;
        } else if (word == "winc") {
            number = &go.winc;
        } else if (word == "binc") {
            number = &go.binc;
        } else if (word == "movestogo") {
            number = &go.movestogo;
        } else if (word == "depth") {
            number = &go.depth;
        } else if (word == "movetime") {
            number = &go.movetime;
        } else if (word == "nodes" || word == "mate") {
            number = &ignored;  // read and ignored
        } else if (word == "ponder") {
            go.ponder = true;
        } else if (word == "infinite") {
            go.infinite = true;
        } else if (word == "searchmoves") {
            go.searchmoves = true;
            return go;
        }
        if (number != nullptr && i + 1 < words.size()) *number = readDecimal(words[++i]);
    }
    return go;
}
