// Finding the program file of a Windows command line. The child is always
// started with the full path of an ".exe" file as its program, so the
// system never has to guess where a path with spaces ends and never hands
// the command line to the command interpreter.
#include "platform/command_line.h"

#include <windows.h>

#include "platform/file_paths.h"
#include "text/text_words.h"

namespace {

bool endsWithExe(const std::string& path) {
    if (path.size() <= 3) return false;
    std::string tail = path.substr(path.size() - 4);
    for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return tail == ".exe";
}

std::string fullPath(const std::string& path) {
    char buffer[MAX_PATH * 4];
    DWORD n = GetFullPathNameA(path.c_str(), sizeof buffer, buffer, nullptr);
    return n > 0 && n < sizeof buffer ? std::string(buffer, n) : std::string();
}

// The program file the text names: itself when it ends in ".exe", else
// with ".exe" appended; empty when there is no such file.
std::string programFile(const std::string& text) {
    std::string candidate = fullPath(endsWithExe(text) ? text : text + ".exe");
    return !candidate.empty() && isExecutableFile(candidate) ? candidate : std::string();
}

std::string directoryOf(const std::string& path) {
    size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

void fill(ProgramLaunch& launch, const std::string& program, const std::string& rest) {
    launch.programPath = program;
    launch.workingDirectory = directoryOf(program);
    launch.commandLine = "\"" + program + "\"" + rest;
    launch.arguments.push_back(program);
    for (auto& argument : splitCommandLine(rest)) launch.arguments.push_back(argument);
}

}  // namespace

bool isExecutableFile(const std::string& path) {
    return fileExists(path);
}

std::string findExecutableOnPath(const std::string& program) {
    if (program.empty() || program.find_first_of("\\/:") != std::string::npos) return "";
    char buffer[MAX_PATH * 4];
    DWORD n = SearchPathA(nullptr, program.c_str(), ".exe", sizeof buffer, buffer, nullptr);
    if (n == 0 || n >= sizeof buffer) return "";
    std::string found(buffer, n);
    return endsWithExe(found) && isExecutableFile(found) ? found : std::string();
}

ProgramLaunch locateProgram(const std::string& commandLine) {
    ProgramLaunch launch;
    std::string text = trimWhiteSpace(commandLine);
    if (text.empty()) return launch;

    if (text[0] == '"') {
        // A quoted program: the text up to the closing quote.
        size_t close = text.find('"', 1);
        std::string quoted =
            text.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        std::string rest = close == std::string::npos ? std::string() : text.substr(close + 1);
        std::string program = programFile(quoted);
        if (program.empty()) program = findExecutableOnPath(quoted);
        if (!program.empty()) fill(launch, program, rest);
        return launch;
    }

    // The longest leading part that names a program file, one word cut off
    // the end at a time.
    std::string leading = text;
    do {
        std::string program = programFile(leading);
        if (!program.empty()) {
            fill(launch, program, text.substr(leading.size()));
            return launch;
        }
    } while (dropLastWord(leading));

    // A bare program name is looked for where the system looks for
    // programs; the child then keeps the adapter's directory.
    std::vector<std::string> words = splitCommandLine(text);
    std::string found = findExecutableOnPath(words.empty() ? std::string() : words[0]);
    if (found.empty()) return launch;
    size_t nameEnd = 0;
    while (nameEnd < text.size() && !isWhiteSpace(text[nameEnd])) ++nameEnd;
    fill(launch, found, text.substr(nameEnd));
    launch.workingDirectory.clear();
    return launch;
}
