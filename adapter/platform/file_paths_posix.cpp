// Files and directories on Linux.
#include "platform/file_paths.h"

#include <fcntl.h>
#include <unistd.h>

// Answers path questions and opens files through Linux system calls; failure comes back as an
// empty text, false or null.
std::string currentDirectory() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

std::string programDirectory() {
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "";
    // The link text has no terminating zero, so n gives its length.
    std::string path(buffer, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

std::string joinPath(const std::string& directory, const std::string& name) {
    if (directory.empty() || directory.back() == '/') return directory + name;
    return directory + "/" + name;
}

bool fileExists(const std::string& path) {
    return access(path.c_str(), R_OK) == 0;
}

std::FILE* openFileForReading(const std::string& name) {
    // The e flag makes the descriptor close-on-exec, so a started child does not inherit it.
    return std::fopen(name.c_str(), "rbe");
}

std::FILE* openFileForUpdate(const std::string& name) {
    // Without O_TRUNC an existing file keeps its content.
    int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return nullptr;
    std::FILE* file = fdopen(fd, "r+b");
    // fdopen takes over fd only on success, so after a failure it is still ours to close.
    if (!file) ::close(fd);
    return file;
}
