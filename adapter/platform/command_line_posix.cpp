// Finding the program file of a command line on Linux.
#include "platform/command_line.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/file_paths.h"
#include "text/text_words.h"

namespace {

// Turns a command line into a program path, arguments and a working directory by checking which
// files exist. locateProgram first tries leading parts of an unquoted text as paths, then falls
// back to splitting the whole text and, for a name without a slash, to searching PATH. Both routes
// test candidates with isExecutableFile.
std::string absolutePath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    std::string cwd = currentDirectory();
    if (cwd.empty()) return path;
    return cwd + "/" + path;
}

std::string directoryOf(const std::string& absolute) {
    size_t slash = absolute.rfind('/');
    if (slash == std::string::npos) return "";
    return absolute.substr(0, slash + 1);
}

}  // namespace

bool isExecutableFile(const std::string& path) {
    struct stat info {};
    // A directory can pass the X_OK test too, hence the check for a regular file.
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

std::string findExecutableOnPath(const std::string& program) {
    if (program.empty() || program.find('/') != std::string::npos) return "";
    const char* path = std::getenv("PATH");
    if (!path) return "";
    std::string dirs = path;
    size_t start = 0;
    // The <= lets a final colon count: "/bin:" has size 5, and start = 5 still yields one empty
    // entry, read as the current directory.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = end > start ? dirs.substr(start, end - start) : std::string(".");
        std::string candidate = dir + "/" + program;
        if (isExecutableFile(candidate)) return candidate;
        start = end + 1;
    }
    return "";
}

ProgramLaunch locateProgram(const std::string& commandLine) {
    ProgramLaunch launch;
    std::string text = trimWhiteSpace(commandLine);
    if (text.empty()) return launch;

    if (text[0] != '"') {
        // The longest leading part that names an executable file, one word
        // cut off the end at a time.
        std::string leading = text;
        // For "/opt/my engine/run -d 5" the tries end at "/opt/my engine/run", after dropping "5"
        // and then "-d".
        do {
            // The child changes directory before the exec, so a relative path would then miss the
            // file.
            std::string absolute = absolutePath(leading);
            if (isExecutableFile(absolute)) {
                launch.programPath = absolute;
                launch.workingDirectory = directoryOf(absolute);
                launch.arguments.push_back(absolute);
                // leading is still a prefix of text, so its size marks where the arguments begin.
                for (auto& argument : splitCommandLine(text.substr(leading.size())))
                    launch.arguments.push_back(argument);
                return launch;
            }
        } while (dropLastWord(leading));
    }

    launch.arguments = splitCommandLine(text);
    if (launch.arguments.empty()) return launch;
    const std::string& program = launch.arguments[0];
    if (program.find('/') != std::string::npos) {
        launch.programPath = absolutePath(program);
        if (isExecutableFile(launch.programPath))
            launch.workingDirectory = directoryOf(launch.programPath);
    } else {
        // A bare name that is no file here is looked up on PATH; the child
        // then keeps the adapter's directory.
        std::string found = findExecutableOnPath(program);
        launch.programPath = found.empty() ? program : found;
    }
    // program refers to this element, so it is replaced only after its last use.
    launch.arguments[0] = launch.programPath;
    return launch;
}
