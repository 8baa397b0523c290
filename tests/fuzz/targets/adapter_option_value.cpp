// Option values: every line is handed to the setting handler as the text
// after "setoption ", as a UCI interface sends it.
#include "adapter_fixture.h"
#include "fuzz_input.h"
#include "options/apply_option.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::isolateAdapter();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::resetAdapter();
    for (const std::string& line : fuzz::lines(data, size)) applyOption("setoption " + line);
    return 0;
}
