// The adapter's directories: the current one and the one its own program
// file lies in.
#pragma once

#include <string>

// The current directory; empty when it cannot be read.
std::string currentDirectory();
// The directory of the running program file, without a final separator;
// empty when it cannot be found.
std::string programDirectory();
