// C-style escape decoding of setting texts.
#include "config/escape_decoding.h"

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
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
        switch (next) {
            case '"':
            case '\'':
            case '?':
            case '\\':
                out += next;
                i += 2;
                continue;
            case 'a':
                out += '\a';
                i += 2;
                continue;
            case 'b':
                out += '\b';
                i += 2;
                continue;
            case 'f':
                out += '\f';
                i += 2;
                continue;
            case 'n':
                out += '\n';
                i += 2;
                continue;
            case 'r':
                out += '\r';
                i += 2;
                continue;
            case 't':
                out += '\t';
                i += 2;
                continue;
            case 'v':
                out += '\v';
                i += 2;
                continue;
            default:
                break;
        }
        if (next == 'x') {
            size_t j = i + 2;
            if (j < text.size() && hexValue(text[j]) >= 0) {
                unsigned value = 0;
                while (j < text.size() && hexValue(text[j]) >= 0) {
                    value = (value * 16 + static_cast<unsigned>(hexValue(text[j]))) & 0xFFu;
                    ++j;
                }
                out += static_cast<char>(value);
                i = j;
            } else {
                out += "\\x";
                i += 2;
            }
            continue;
        }
        if (next >= '0' && next <= '7') {
            size_t j = i + 1;
            unsigned value = 0;
            while (j < text.size() && text[j] >= '0' && text[j] <= '7') {
                value = (value * 8 + static_cast<unsigned>(text[j] - '0')) & 0xFFu;
                ++j;
            }
            out += static_cast<char>(value);
            i = j;
            continue;
        }
        // Any other escape keeps its backslash; the next character is
        // processed normally.
        out += '\\';
        ++i;
    }
    return out;
}
