// Trimming, word splitting, decimal reading and one-value formatting for
// the settings code.
#include "text/text_words.h"

#include <cctype>
#include <climits>
#include <cstdint>

bool isWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string trimWhiteSpace(const std::string& text) {
    size_t first = 0, end = text.size();
    while (first < end && isWhiteSpace(text[first])) ++first;
    while (end > first && isWhiteSpace(text[end - 1])) --end;
    return text.substr(first, end - first);
}

std::vector<std::string> splitWords(const std::string& text) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isWhiteSpace(text[i])) ++i;
        size_t start = i;
        while (i < text.size() && !isWhiteSpace(text[i])) ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

std::string joinWords(const std::vector<std::string>& words, size_t first, size_t end) {
    std::string joined;
    for (size_t i = first; i < end && i < words.size(); ++i) {
        if (i > first) joined += ' ';
        joined += words[i];
    }
    return joined;
}

bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

int readDecimal(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && isWhiteSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<int64_t>(INT_MAX) + 1) value = static_cast<int64_t>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN) value = INT_MIN;
    return static_cast<int>(value);
}

namespace {

// Replaces the first occurrence of the conversion; a template without it is
// returned unchanged ("%%" is an escaped percent sign).
std::string formatOne(const std::string& pattern, char conversion, const std::string& value) {
    std::string out;
    bool done = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size()) {
            char next = pattern[i + 1];
            if (next == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (!done && (next == conversion || (conversion == 'i' && next == 'd'))) {
                out += value;
                done = true;
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

}  // namespace

// Templates come from the configuration and the interface, so they are
// never handed to printf: only the one conversion is replaced, every other
// character (other % sequences included) is copied as written.
std::string formatWithInt(const std::string& pattern, int value) {
    return formatOne(pattern, 'i', std::to_string(value));
}

std::string formatWithText(const std::string& pattern, const std::string& value) {
    return formatOne(pattern, 's', value);
}
