// C-style escape decoding of setting texts.
#include "config/escape_decoding.h"

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isOctalDigit(char c) {
    return c >= '0' && c <= '7';
}

// The character that a backslash and this one letter stand for, or 0 when
// the pair is no single-character escape.
char simpleEscape(char letter) {
    switch (letter) {
        case '"':
        case '\'':
        case '?':
        case '\\':
            return letter;
        case 'a':
            return '\a';
        case 'b':
            return '\b';
        case 'f':
            return '\f';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 't':
            return '\t';
        case 'v':
            return '\v';
        default:
            return 0;
    }
}

}  // namespace

std::string decodeEscapes(const std::string& text) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c != '\\' || i + 1 >= text.size()) {
            out += c;
            ++i;
            continue;
        }
        char next = text[i + 1];
        if (char decoded = simpleEscape(next)) {
            out += decoded;
            i += 2;
        } else if (next == 'x' && i + 2 < text.size() && hexValue(text[i + 2]) >= 0) {
            // Every hexadecimal digit is taken; only the low byte counts.
            unsigned value = 0;
            for (i += 2; i < text.size() && hexValue(text[i]) >= 0; ++i)
                value = (value * 16 + static_cast<unsigned>(hexValue(text[i]))) & 0xFFu;
            out += static_cast<char>(value);
        } else if (isOctalDigit(next)) {
            unsigned value = 0;
            for (++i; i < text.size() && isOctalDigit(text[i]); ++i)
                value = (value * 8 + static_cast<unsigned>(text[i] - '0')) & 0xFFu;
            out += static_cast<char>(value);
        } else {
            // Any other escape (a backslash and an x without a hexadecimal
            // digit among them) keeps its backslash; the next character is
            // processed normally.
            out += '\\';
            ++i;
        }
    }
    return out;
}
