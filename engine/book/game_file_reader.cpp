// Game-file tokenizer.
//
// Tokens longer than 511 characters (a huge comment, a garbled word) are
// truncated to their first 511 characters; the rest of the word or comment is
// still read and dropped, so the reader stays in step with the file. Ordinary
// files never come near that length.
#include "book/game_file_reader.h"

#include <cstring>

#include "platform/file_bytes.h"

namespace {

constexpr int maxTokenLength = gameTokenSize - 1;

struct TokenBuilder {
    char* text;
    int length = 0;

    void append(char c) {
        if (length < maxTokenLength) text[length++] = c;
        text[length] = '\0';
    }
};

// White space as the C locale has it (the engine never changes locale).
bool isBlank(int c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Skips white space; returns the first other character or EOF.
int skipBlanks(std::FILE* file) {
    int c;
    do c = readFileByte(file);
    while (c != EOF && isBlank(c));
    return c;
}

// Appends the characters up to the next white space (consumed) or the end
// of the file; returns the last character appended, or EOF if none was.
int appendRestOfWord(std::FILE* file, TokenBuilder& token) {
    int last = EOF;
    for (int c = readFileByte(file); c != EOF && !isBlank(c); c = readFileByte(file)) {
        token.append(static_cast<char>(c));
        last = c;
    }
    return last;
}

}  // namespace

void readGameToken(std::FILE* file, char* token) {
    TokenBuilder builder{token};
    token[0] = '\0';
    const int first = skipBlanks(file);
    if (first == EOF) return;
    builder.append(static_cast<char>(first));
    if (first != '{' && first != '[') {
        appendRestOfWord(file, builder);
        return;
    }
    const int closing = first == '{' ? '}' : ']';
    for (;;) {
        const int wordStart = skipBlanks(file);
        if (wordStart == EOF) {
            std::fprintf(stderr, "Error parsing PGN file, unterminated %c\n", first);
            token[0] = '\0';
            return;
        }
        builder.append(static_cast<char>(wordStart));
        int last = appendRestOfWord(file, builder);
        if (last == EOF) last = wordStart;
        builder.append(' ');
        if (last == closing) return;
    }
}

int readGameMove(std::FILE* file, char* move) {
    char token[gameTokenSize];
    readGameToken(file, token);
    for (;;) {
        if (std::strcmp(token, "1-0") == 0 || std::strcmp(token, "0-1") == 0 ||
            std::strcmp(token, "1/2-1/2") == 0) {
            std::strcpy(move, "OVER");
            return 0;
        }
        if (std::feof(file) || token[0] == '\0') return -1;
        const std::size_t length = std::strlen(token);
        if (token[0] != '[' && token[length - 1] != '.') {
            std::memcpy(move, token, length + 1);
            return 0;
        }
        readGameToken(file, token);
    }
}
