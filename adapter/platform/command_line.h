// Command lines for starting a child without a shell: splitting a text into
// arguments, and finding the program file that a command line starts with.
#pragma once

#include <string>
#include <vector>

// Splits a command line into arguments. White space (space, tab, CR, LF,
// vertical tab, form feed) separates arguments except inside double quotes;
// the quotes themselves are removed and a pair of quotes gives an empty
// argument. Backslashes are literal except before a double quote: 2n
// backslashes and a quote give n backslashes and a quote that opens or
// closes a quoted part, 2n+1 backslashes and a quote give n backslashes and
// a literal quote. No other character is special: shell syntax such as ; | &
// $ ` > < * stays part of the argument it stands in.
std::vector<std::string> splitCommandLine(const std::string& commandLine);

// Cuts the last white-space-separated word (and the white space before it)
// off the text; false when nothing is left.
bool dropLastWord(std::string& text);

// What a command line starts: the program file and its arguments, and the
// working directory the child should get (empty: inherit the adapter's).
struct ProgramLaunch {
    std::string programPath;
    std::vector<std::string> arguments;  // arguments[0] is the program path
    std::string workingDirectory;
    // Windows: the command line the child is started with (the program
    // path in quotes, then the arguments as written).
    std::string commandLine;
};

// Finds the program file of a command line. An unquoted command line is
// searched for the longest leading part that names an existing executable
// regular file (taken relative to the current directory when not absolute),
// cutting one white-space-separated word off the end at a time; the rest is
// split into arguments. So a program path with spaces needs no quotes. A
// command line that starts with a double quote is split as a whole and its
// first argument is the program. The working directory is the directory of
// the program file found; when no file is found the arguments are the split
// command line, the program is looked up on PATH at start and the working
// directory is inherited. Empty arguments mean there is nothing to start.
//
// On Windows the program part is tried with ".exe" appended when it does
// not end in it, "\" and "/" both separate directories, and a command line
// whose program is found nowhere (neither from the current directory nor
// by the system's search for programs) has nothing to start: a batch file
// or any other document is never run through the command interpreter.
ProgramLaunch locateProgram(const std::string& commandLine);

// The first executable regular file of that name in the directories of
// PATH; empty when there is none.
std::string findExecutableOnPath(const std::string& program);
// True when the path names an existing regular file that may be executed.
bool isExecutableFile(const std::string& path);
