// Files and directories on Windows. Paths are in the system's code page,
// as the rest of the adapter's text.
#include "platform/file_paths.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

// Looks up directories, builds and tests paths, and opens files that other handles may read and
// write meanwhile. The directory lookups give an empty string on failure or when the path does not
// fit, and joinPath then returns the bare name. Both open functions go through openShared, which
// wraps a Win32 handle in a C stream or returns null.
bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

}  // namespace

std::string currentDirectory() {
    char buffer[MAX_PATH * 4];
    DWORD n = GetCurrentDirectoryA(sizeof buffer, buffer);
    return n > 0 && n < sizeof buffer ? std::string(buffer, n) : std::string();
}

std::string programDirectory() {
    char buffer[MAX_PATH * 4];
    DWORD n = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    if (n == 0 || n >= sizeof buffer) return "";
    std::string path(buffer, n);
    size_t separator = path.find_last_of("\\/");
    // The separator is dropped here and put back by joinPath: C:\bin\a.exe gives C:\bin.
    return separator == std::string::npos ? "" : path.substr(0, separator);
}

std::string joinPath(const std::string& directory, const std::string& name) {
    if (directory.empty() || isSeparator(directory.back())) return directory + name;
    return directory + "\\" + name;
}

bool fileExists(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

namespace {

std::FILE* openShared(const std::string& name, DWORD access, DWORD disposition, const char* mode,
                      int flags) {
    HANDLE handle = CreateFileA(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    // On success the descriptor owns the handle, so a later failure needs _close alone; until then
    // CloseHandle must release it.
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        return nullptr;
    }
    std::FILE* file = _fdopen(fd, mode);
    if (!file) _close(fd);
    return file;
}

}  // namespace

std::FILE* openFileForReading(const std::string& name) {
    return openShared(name, GENERIC_READ, OPEN_EXISTING, "rb", _O_RDONLY);
}

std::FILE* openFileForUpdate(const std::string& name) {
    // OPEN_ALWAYS creates a missing file, and r+b keeps the contents of an existing one.
    return openShared(name, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, "r+b", 0);
}
