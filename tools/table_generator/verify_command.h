// tbgen --verify [--threads N] [--memory GB] DIRECTORY [CLASS...]: the check
// of table_verify.h over the named classes, or over every class with a file
// in the directory; --memory bounds the tables kept between classes (those
// a class reads are always read).
#pragma once

#include <string>
#include <vector>

// The words after "--verify" and the options before or after them; returns
// the exit status: 0 when every class checked passes, 1 when a mismatch is
// found or a file is missing or broken, 2 for wrong arguments.
int runVerifyCommand(const std::vector<std::string>& arguments);
