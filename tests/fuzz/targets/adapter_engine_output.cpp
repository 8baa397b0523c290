// The engine's output: every line goes through the xboard back end as a
// line from the engine's pipe, with the interface lines discarded.
#include "adapter_fixture.h"
#include "fuzz_input.h"
#include "xboard/engine_line.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::isolateAdapter();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::resetAdapter();
    for (const std::string& line : fuzz::lines(data, size)) handleEngineLine(line);
    return 0;
}
