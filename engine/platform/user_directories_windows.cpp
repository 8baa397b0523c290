// The user's directories on Windows: the roaming application data folder;
// a file made and deleted at once for the rights on a directory (the
// read-only attribute of a folder says nothing about them).
#include "platform/user_directories.h"

#include <windows.h>

#include <cerrno>
#include <cstdlib>

#include "platform/process.h"

namespace {

std::string applicationDataDirectory() {
    const char* value = std::getenv("APPDATA");
    // An empty value is refused here because pathInDirectory would turn it into the bare name, a
    // path relative to the current directory.
    if (value == nullptr || value[0] == '\0') return "";
    return pathInDirectory(value, "Tarnwick");
}

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

// Access 0 asks only for the file's metadata, and full sharing leaves other users of the file
// undisturbed; the backup flag is what lets a directory be opened too. The caller closes the
// handle.
HANDLE openForQuery(const std::string& path) {
    return CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace

std::string userDataDirectory() {
    return applicationDataDirectory();
}

std::string userConfigDirectory() {
    return applicationDataDirectory();
}

std::string pathInDirectory(const std::string& directory, const char* name) {
    if (directory.empty()) return name;
    const char last = directory.back();
    // A separator after "C:" would change the meaning from the drive's current directory to its
    // root.
    return isSeparator(last) || last == ':' ? directory + name : directory + "\\" + name;
}

std::string directoryOfPath(const std::string& path) {
    const std::size_t separator = path.find_last_of("\\/:");
    if (separator == std::string::npos) return ".";
    // "C:\" and "C:" stay whole; elsewhere the separator goes.
    if (path[separator] == ':' || separator == 0 || path[separator - 1] == ':')
        return path.substr(0, separator + 1);
    return path.substr(0, separator);
}

bool directoryWritable(const std::string& directory) {
    const std::string probe =
        pathInDirectory(directory, ("tw-probe-" + std::to_string(processId()) + ".tmp").c_str());
    // CREATE_NEW fails on an existing name, so the probe never overwrites a file; the
    // delete-on-close flag removes it at CloseHandle.
    HANDLE handle = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    CloseHandle(handle);
    return true;
}

bool pathExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool sameFile(const std::string& first, const std::string& second) {
    HANDLE a = openForQuery(first), b = openForQuery(second);
    BY_HANDLE_FILE_INFORMATION x, y;
    // The two queries fill x and y, so the comparisons may run only after both succeed. The
    // handles stay open meanwhile, as a file index is sure to identify a file only while it is
    // open.
    const bool same = a != INVALID_HANDLE_VALUE && b != INVALID_HANDLE_VALUE &&
                      GetFileInformationByHandle(a, &x) && GetFileInformationByHandle(b, &y) &&
                      x.dwVolumeSerialNumber == y.dwVolumeSerialNumber &&
                      x.nFileIndexHigh == y.nFileIndexHigh && x.nFileIndexLow == y.nFileIndexLow;
    if (a != INVALID_HANDLE_VALUE) CloseHandle(a);
    if (b != INVALID_HANDLE_VALUE) CloseHandle(b);
    return same;
}

int makeUserDirectory(const std::string& directory) {
    if (pathExists(directory)) return 0;
    const std::string parent = directoryOfPath(directory);
    // "C:\" and "C:" are their own parents, which ends the recursion: "C:\a\b" goes to "C:\a",
    // then to "C:\".
    if (parent != directory && parent != ".") {
        if (const int error = makeUserDirectory(parent); error != 0) return error;
    }
    if (CreateDirectoryA(directory.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS)
        return 0;
    // Only two errors are told apart: denied access, and ENOENT for everything else.
    return GetLastError() == ERROR_ACCESS_DENIED ? EACCES : ENOENT;
}
