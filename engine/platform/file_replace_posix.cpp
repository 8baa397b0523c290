// File replacement on POSIX systems: links followed with readlink, the
// temporary file made with O_EXCL and O_NOFOLLOW and given the target's mode
// and owner, fsync before the rename, and rename(2) replacing the target
// atomically.
#include "platform/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/process.h"

namespace {

// Links followed before giving up, as the system's own limit.
constexpr int MostLinks = 40;

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A stream on a descriptor, which is closed when that fails.
std::FILE* streamOn(int descriptor) {
    if (descriptor < 0) return nullptr;
    std::FILE* file = fdopen(descriptor, "wb");
    if (file == nullptr) {
        const int error = errno;
        close(descriptor);
        errno = error;
    }
    return file;
}

}  // namespace

bool followLinks(const char* path, char* buffer, std::size_t size) {
    std::string current = path;
    for (int links = 0; links <= MostLinks; ++links) {
        struct stat status;
        if (lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            if (current.size() >= size) return false;
            std::memcpy(buffer, current.c_str(), current.size() + 1);
            return true;
        }
        char target[4096];
        const ssize_t length = readlink(current.c_str(), target, sizeof target - 1);
        if (length <= 0) return false;
        target[length] = '\0';
        current = target[0] == '/' ? std::string(target) : directoryOf(current) + "/" + target;
    }
    return false;
}

int writeAccessError(const char* path) {
    if (access(path, F_OK) != 0) return 0;
    return access(path, W_OK) == 0 ? 0 : errno;
}

bool hasOtherNames(const char* path) {
    struct stat status;
    return stat(path, &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink > 1;
}

std::FILE* createTemporaryFor(const char* target, const char* temporary) {
    struct stat status;
    const bool targetExists = stat(target, &status) == 0;
    const mode_t mode = targetExists ? status.st_mode & 07777 : 0666;
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int descriptor = open(temporary, flags, mode);
    if (descriptor < 0 && errno == EEXIST) {
        // Left by an earlier process of the same number, which has ended
        // (the number is ours now): removed, also when it is a link.
        unlink(temporary);
        descriptor = open(temporary, flags, mode);
    }
    if (descriptor >= 0 && targetExists) {
        // The creation mode passed the umask; the target's mode is set as
        // it is. An owner that this process may not give is left as made.
        if (fchmod(descriptor, mode) != 0) {
            const int error = errno;
            close(descriptor);
            unlink(temporary);
            errno = error;
            return nullptr;
        }
        if ((status.st_uid != geteuid() || status.st_gid != getegid()) &&
            fchown(descriptor, status.st_uid, status.st_gid) != 0) {
            // Kept as made: only the superuser may give a file away.
        }
    }
    return streamOn(descriptor);
}

std::FILE* openInPlace(const char* target) {
    return streamOn(open(target, O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
}

int setStreamFileSize(std::FILE* file, std::int64_t size) {
    if (std::fflush(file) != 0) return -1;
    return ftruncate(fileno(file), static_cast<off_t>(size)) == 0 ? 0 : -1;
}

int commitAndClose(std::FILE* file) {
    bool failed = std::fflush(file) != 0 || std::ferror(file) != 0;
    if (!failed) failed = fsync(fileno(file)) != 0;
    if (std::fclose(file) != 0) failed = true;
    return failed ? -1 : 0;
}

int replaceFileWith(const char* temporary, const char* target) {
    return std::rename(temporary, target) == 0 ? 0 : -1;
}

int removeStaleTemporaries(const char* target) {
    const std::string directory = directoryOf(target), name = baseNameOf(target);
    DIR* listing = opendir(directory.c_str());
    if (listing == nullptr) return 0;
    int removed = 0;
    while (const dirent* entry = readdir(listing)) {
        const std::int64_t owner = temporaryFileProcess(entry->d_name, name.c_str());
        if (owner < 0 || owner == processId() || processAlive(owner)) continue;
        const std::string path = directory + "/" + entry->d_name;
        struct stat status;
        if (lstat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode) &&
            unlink(path.c_str()) == 0)
            ++removed;
    }
    closedir(listing);
    return removed;
}
