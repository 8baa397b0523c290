// Splitting command lines into arguments, the same way on every system.
#include "platform/command_line.h"

#include "text/text_words.h"

// Breaks command text into pieces by plain string scanning. dropLastWord shortens a text in place
// from its end, so a caller can try ever shorter leading parts, and what remains is always a
// prefix of what it was given. splitCommandLine walks once from left to right and collects an
// argument's characters until white space outside quotes ends it.
bool dropLastWord(std::string& text) {
    size_t cut = text.size();
    while (cut > 0 && static_cast<unsigned char>(text[cut - 1]) >= '!') --cut;
    if (cut == 0) return false;
    text.resize(cut - 1);
    while (!text.empty() && isWhiteSpace(text.back())) text.pop_back();
    return !text.empty();
}

std::vector<std::string> splitCommandLine(const std::string& commandLine) {
    std::vector<std::string> arguments;
    std::string current;
    // Kept apart from current.empty(), so that "" still yields an empty argument while a run of
    // white space yields none.
    bool inArgument = false;
    bool quoted = false;
    size_t i = 0;
    while (i < commandLine.size()) {
        char c = commandLine[i];
        if (c == '\\') {
            size_t backslashes = 0;
            while (i < commandLine.size() && commandLine[i] == '\\') {
                ++backslashes;
                ++i;
            }
            inArgument = true;
            if (i < commandLine.size() && commandLine[i] == '"') {
                // Three backslashes and a quote give 3 / 2 = 1 backslash and, the count being odd,
                // a literal quote.
                current.append(backslashes / 2, '\\');
                if (backslashes % 2 == 1) {
                    current += '"';
                    ++i;
                }
                // An even count leaves the quote to toggle quoting below.
            } else {
                current.append(backslashes, '\\');
            }
            continue;
        }
        if (c == '"') {
            quoted = !quoted;
            inArgument = true;
            ++i;
            continue;
        }
        if (isWhiteSpace(c) && !quoted) {
            if (inArgument) arguments.push_back(current);
            current.clear();
            inArgument = false;
            ++i;
            continue;
        }
        current += c;
        inArgument = true;
        ++i;
    }
    if (inArgument) arguments.push_back(current);
    return arguments;
}
