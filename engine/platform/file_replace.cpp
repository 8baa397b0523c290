// The temporary files' naming, the same on every system.
#include "platform/file_replace.h"

#include <cctype>
#include <cstring>

#include "platform/process.h"

bool temporaryNameBeside(const char* target, char* buffer, std::size_t size) {
    const int length =
        std::snprintf(buffer, size, "%s.%lld.tmp", target, static_cast<long long>(processId()));
    // snprintf returns the length the whole name needs, without the terminator, so a length equal
    // to size already means a name cut short.
    return length > 0 && static_cast<std::size_t>(length) < size;
}

std::int64_t temporaryFileProcess(const char* name, const char* targetName) {
    const std::size_t length = std::strlen(targetName);
    if (std::strncmp(name, targetName, length) != 0 || name[length] != '.') return -1;
    const char* digits = name + length + 1;
    std::int64_t id = 0;
    const char* at = digits;
    // Stopping after 18 digits keeps id within 64 bits; a 19th digit stays at the cursor and fails
    // the ".tmp" comparison below, giving -1.
    for (; std::isdigit(static_cast<unsigned char>(*at)) && at - digits < 18; ++at)
        id = id * 10 + (*at - '0');
    if (at == digits || std::strcmp(at, ".tmp") != 0) return -1;
    return id;
}
