// Decoding of C-style escapes in setting texts (InitString, HashCommand and
// the commands of extra options).
#pragma once

#include <string>

// \" \' \? \\ give that character; \a \b \f \n \r \t \v their control
// characters; \x and hexadecimal digits the low byte of the number; \ and
// octal digits the low byte of the octal number. Every following digit is
// taken (the value is kept modulo 256 while reading, which gives the same
// low byte without overflow). A backslash before anything else, and a last
// backslash, stay as they are.
std::string decodeEscapes(const std::string& text);
