// The user's directories on POSIX systems, after the XDG base directory
// convention; access(2) for the rights on a directory.
#include "platform/user_directories.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

// The XDG variable when it holds an absolute path, else home's
// subdirectory; "tarnwick" below either.
std::string xdgDirectory(const char* variable, const char* underHome) {
    const char* value = std::getenv(variable);
    // An unset, empty or relative value fails this test alike, and HOME decides instead.
    if (value != nullptr && value[0] == '/') return std::string(value) + "/tarnwick";
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return "";
    return std::string(home) + "/" + underHome + "/tarnwick";
}

}  // namespace

std::string userDataDirectory() {
    return xdgDirectory("XDG_DATA_HOME", ".local/share");
}

std::string userConfigDirectory() {
    return xdgDirectory("XDG_CONFIG_HOME", ".config");
}

std::string pathInDirectory(const std::string& directory, const char* name) {
    if (directory.empty()) return name;
    return directory.back() == '/' ? directory + name : directory + "/" + name;
}

std::string directoryOfPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // A slash at index 0 is the root, which must not shrink to an empty string: "/data" gives "/",
    // and so does "/" itself.
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool directoryWritable(const std::string& directory) {
    return access(directory.c_str(), W_OK | X_OK) == 0;
}

bool pathExists(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

bool sameFile(const std::string& first, const std::string& second) {
    struct stat a, b;
    // Inode numbers are unique only within one device, so both must match; hard links and symbolic
    // links to one file therefore compare equal.
    return stat(first.c_str(), &a) == 0 && stat(second.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

int makeUserDirectory(const std::string& directory) {
    if (pathExists(directory)) return 0;
    const std::string parent = directoryOfPath(directory);
    // Parents come first, since mkdir makes one level only. The recursion ends at an existing
    // directory, at "." or at "/", which is its own parent.
    if (parent != directory && parent != ".") {
        if (const int error = makeUserDirectory(parent); error != 0) return error;
    }
    // EEXIST counts as success because another process may make the directory after the check
    // above.
    return mkdir(directory.c_str(), 0700) == 0 || errno == EEXIST ? 0 : errno;
}
