// The interface's "position" and "go" lines: each line is read as the
// arguments of both, as the front end reads them.
#include "adapter_fixture.h"
#include "fuzz_input.h"
#include "translate/go_parameters.h"
#include "uci/position_command.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::isolateAdapter();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::resetAdapter();
    for (const std::string& line : fuzz::lines(data, size)) {
        handlePositionCommand("position " + line);
        parseGoParameters("go " + line);
    }
    return 0;
}
