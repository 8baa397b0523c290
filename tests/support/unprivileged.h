// Running the programs as the unprivileged user "nobody", for the tests
// about permissions: the suites run as root, who may write everywhere.
#pragma once

#include <string>
#include <vector>

// Empty when programs can be run as nobody here; otherwise why not (for a
// test's skip message).
std::string whyNobodyCannotRun();

// The command that runs program as nobody with the environment changed:
// the words of environment are as env takes them, the removals ("-u",
// "NAME") before the settings ("NAME=VALUE").
std::vector<std::string> asNobody(const std::vector<std::string>& environment,
                                  const std::string& program);

// Hands the file or directory to nobody (the tests make them as root).
bool giveToNobody(const std::string& path);
