// The configuration file: any file is read (into a file of a private
// directory, where a Logfile setting also writes its log).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "adapter_fixture.h"
#include "fuzz_input.h"
#include "options/config_file.h"

namespace {

std::string directory;
std::string configPath;

void removeDirectory() {
    std::remove(configPath.c_str());
    std::remove((directory + "/Relayo.log").c_str());
    rmdir(directory.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::isolateAdapter();
    char name[] = "/tmp/relayo-config-fuzz.XXXXXX";
    if (mkdtemp(name) == nullptr || chdir(name) != 0) return 1;
    directory = name;
    configPath = directory + "/fuzz.eng";
    std::atexit(removeDirectory);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::resetAdapter();
    std::FILE* file = std::fopen(configPath.c_str(), "wb");
    if (file == nullptr) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    if (!readConfigFile(configPath)) fuzz::fail("an existing file was not read", configPath);
    return 0;
}
