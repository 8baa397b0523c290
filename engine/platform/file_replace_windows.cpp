// File replacement on Windows: the temporary file made with CREATE_NEW and
// the target's attributes, the stream's buffers flushed to the disk, then
// MoveFileEx replacing the target, written through before it returns.
// Symbolic links are rare here and need privileges to make; a path is taken
// as the file it names.
#include "platform/file_replace.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/process.h"

namespace {

// The errno value closest to the last Windows error of a file operation.
int errnoOfLastError() {
    // The last error belongs to the thread and later Windows calls may overwrite it, so this has
    // to run straight after the call that failed.
    switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_WRITE_PROTECT:
            return EACCES;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        default:
            return EIO;
    }
}

// A write stream on a handle; the handle is closed when that fails.
std::FILE* streamOn(HANDLE handle) {
    // Callers pass the result of createFile on unchecked; a failed open becomes a null stream with
    // errno set here.
    if (handle == INVALID_HANDLE_VALUE) {
        errno = errnoOfLastError();
        return nullptr;
    }
    // On success the descriptor owns the handle. Before this point a failure must close the handle
    // itself; after it, closing the descriptor or the stream closes the handle too, and a separate
    // CloseHandle would be a second close.
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
    if (descriptor < 0) {
        CloseHandle(handle);
        errno = EIO;
        return nullptr;
    }
    std::FILE* file = _fdopen(descriptor, "wb");
    if (file == nullptr) _close(descriptor);
    return file;
}

// The share mode of 0 keeps others from opening the file until the handle is closed. If someone
// else already holds it open in a conflicting way, the call fails with a sharing violation,
// reported as EACCES.
HANDLE createFile(const char* path, DWORD disposition, DWORD attributes) {
    return CreateFileA(path, GENERIC_WRITE, 0, nullptr, disposition, attributes, nullptr);
}

std::string directoryOf(const std::string& path) {
    // The separator stays in the result, so that directory and name can simply be joined again:
    // "C:book.bin" gives "C:", and a bare name gives an empty string.
    const std::size_t separator = path.find_last_of("\\/:");
    if (separator == std::string::npos) return "";
    return path.substr(0, separator + 1);
}

}  // namespace

bool followLinks(const char* path, char* buffer, std::size_t size) {
    const std::size_t length = std::strlen(path);
    if (length >= size) return false;
    std::memcpy(buffer, path, length + 1);
    return true;
}

int writeAccessError(const char* path) {
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return 0;
    return attributes & FILE_ATTRIBUTE_READONLY ? EACCES : 0;
}

bool hasOtherNames(const char* path) {
    // An access of 0 asks for the file's information only, and full sharing lets the open succeed
    // beside other users of the file.
    HANDLE handle = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION information;
    const bool linked =
        GetFileInformationByHandle(handle, &information) && information.nNumberOfLinks > 1;
    CloseHandle(handle);
    return linked;
}

std::FILE* createTemporaryFor(const char* target, const char* temporary) {
    DWORD attributes = GetFileAttributesA(target);
    attributes = attributes == INVALID_FILE_ATTRIBUTES
                     ? FILE_ATTRIBUTE_NORMAL
                     : attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE |
                                     FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    // FILE_ATTRIBUTE_NORMAL is valid only on its own, so it stands in when the mask has left
    // nothing, as for a target that is merely read-only.
    if (attributes == 0) attributes = FILE_ATTRIBUTE_NORMAL;
    HANDLE handle = createFile(temporary, CREATE_NEW, attributes);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS) {
        // Left by an earlier process of the same number, which has ended.
        DeleteFileA(temporary);
        // Tried once more only; if this fails as well, streamOn turns the error into errno.
        handle = createFile(temporary, CREATE_NEW, attributes);
    }
    return streamOn(handle);
}

std::FILE* openInPlace(const char* target) {
    // OPEN_ALWAYS does not truncate, so when the new content is shorter the old tail remains until
    // setStreamFileSize cuts it.
    return streamOn(createFile(target, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL));
}

int setStreamFileSize(std::FILE* file, std::int64_t size) {
    // Bytes still buffered would otherwise reach the file after the resize and could make it
    // longer again.
    if (std::fflush(file) != 0) return -1;
    return _chsize_s(_fileno(file), size) == 0 ? 0 : -1;
}

int commitAndClose(std::FILE* file) {
    // ferror also catches a write that failed earlier, which a successful last flush would not
    // show.
    bool failed = std::fflush(file) != 0 || std::ferror(file) != 0;
    if (!failed) {
        HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
        // fflush only hands the bytes to the system; this call forces them to the disk, which has
        // to happen before the file takes the target's place.
        failed = handle == INVALID_HANDLE_VALUE || !FlushFileBuffers(handle);
    }
    if (std::fclose(file) != 0) failed = true;
    return failed ? -1 : 0;
}

int replaceFileWith(const char* temporary, const char* target) {
    const DWORD flags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    return MoveFileExA(temporary, target, flags) ? 0 : -1;
}

int removeStaleTemporaries(const char* target) {
    const std::string directory = directoryOf(target);
    const std::string name = std::string(target).substr(directory.size());
    WIN32_FIND_DATAA found;
    // The pattern is only a first sieve: for "book" it also finds "book.old.tmp", which
    // temporaryFileProcess turns down with -1.
    HANDLE search = FindFirstFileA((std::string(target) + ".*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    int removed = 0;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const std::int64_t owner = temporaryFileProcess(found.cFileName, name.c_str());
        // A running process may still be writing its temporary file, and this process may have one
        // of its own open.
        if (owner < 0 || owner == processId() || processAlive(owner)) continue;
        if (DeleteFileA((directory + found.cFileName).c_str())) ++removed;
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return removed;
}
