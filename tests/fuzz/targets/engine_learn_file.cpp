// The learn file: any file is loaded. An input of even length is the start
// of a learn file of the right size (the rest empty): saved again, its
// records come back byte for byte, unless a weight above 20,000 made the
// load weed the table. An input of odd length is a file of the wrong size:
// the load puts it aside unchanged and starts with an empty table.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "book/learn_file.h"
#include "fuzz_input.h"
#include "position/attack_tables.h"

namespace {

std::string directory;

std::string path(const char* name) {
    return directory + "/" + name;
}

void removeDirectory() {
    std::remove(path("in.bin").c_str());
    std::remove(path("in.bin.bad").c_str());
    std::remove(path("out.bin").c_str());
    rmdir(directory.c_str());
}

// The input as a file, extended with zero bytes to fullSize when that is
// larger.
bool writeFile(const std::string& name, const uint8_t* data, size_t size, size_t fullSize) {
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr) return false;
    bool written = std::fwrite(data, 1, size, file) == size;
    if (fullSize > size)
        written = written && std::fflush(file) == 0 &&
                  ftruncate(fileno(file), static_cast<off_t>(fullSize)) == 0;
    return std::fclose(file) == 0 && written;
}

std::vector<uint8_t> readPrefix(const std::string& name, size_t size) {
    std::vector<uint8_t> bytes(size);
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (file == nullptr) return {};
    bytes.resize(std::fread(bytes.data(), 1, size, file));
    std::fclose(file);
    return bytes;
}

// The largest weight of the whole records of the input.
int maxWeight(const uint8_t* data, size_t size) {
    int highest = 0;
    for (size_t at = 0; at + LearnRecordBytes <= size; at += LearnRecordBytes) {
        const int16_t value = static_cast<int16_t>(data[at + 8] | data[at + 9] << 8);
        if (value > highest) highest = value;
    }
    return highest;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) return 1;
    buildAttackTables();
    // In memory where the machine offers it: every save is flushed to disk.
    char name[] = "/dev/shm/learn-file-fuzz.XXXXXX";
    char fallback[] = "/tmp/learn-file-fuzz.XXXXXX";
    if (mkdtemp(name) != nullptr) {
        directory = name;
    } else if (mkdtemp(fallback) != nullptr) {
        directory = fallback;
    } else {
        return 1;
    }
    std::atexit(removeDirectory);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const bool wrongSize = size % 2 == 1 || size > static_cast<size_t>(LearnFileBytes);
    std::remove(path("in.bin.bad").c_str());
    if (!writeFile(path("in.bin"), data, size, wrongSize ? 0 : LearnFileBytes)) return 0;
    if (loadLearnFile(path("in.bin").c_str()) != 0) fuzz::fail("the file was not loaded", "");
    if (saveLearnFile(path("out.bin").c_str()) != 0) fuzz::fail("the table was not saved", "");
    const std::vector<uint8_t> input(data, data + size);
    if (wrongSize) {
        if (readPrefix(path("in.bin.bad"), size + 1) != input)
            fuzz::fail("a file of the wrong size was not kept aside", std::to_string(size));
        if (readPrefix(path("out.bin"), size) != std::vector<uint8_t>(size, 0))
            fuzz::fail("a file of the wrong size was loaded", std::to_string(size));
    } else if (maxWeight(data, size) <= 20000 && readPrefix(path("out.bin"), size) != input) {
        fuzz::fail("saved records differ from the loaded ones", std::to_string(size));
    }
    return 0;
}
