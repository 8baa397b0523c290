// Small text helpers of the settings code: trimming white space and
// splitting into words (white space is space, tab, CR, LF, VT and FF).
#pragma once

#include <string>
#include <vector>

bool isWhiteSpace(char c);
std::string trimWhiteSpace(const std::string& text);
std::vector<std::string> splitWords(const std::string& text);
std::string joinWords(const std::vector<std::string>& words, size_t first, size_t end);
// Case-insensitive equality of ASCII texts.
bool equalsIgnoringCase(const std::string& a, const std::string& b);
// The C library's decimal conversion: leading white space, a sign, the
// leading digits; 0 when there are none. Saturates instead of overflowing.
int readDecimal(const std::string& text);
// printf-style "%i" / "%s" formatting of one setting template with one value.
std::string formatWithInt(const std::string& pattern, int value);
std::string formatWithText(const std::string& pattern, const std::string& value);
