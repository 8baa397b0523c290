// The engine's output: every line goes through the xboard side as a line
// from the engine's pipe during a search, with the interface lines and the
// engine commands discarded.
#include "adapter_fixture.h"
#include "board/fen.h"
#include "fuzz_input.h"
#include "translate/search_translation.h"
#include "xboard/engine_session.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::isolateAdapter();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::resetAdapter();
    // A session with a search open from the initial position, its output
    // discarded.
    EngineSession session;
    session.setLinks(
        {[](const std::string&) {}, [](const std::string&) {}, [](std::optional<uint32_t>) {}});
    session.engineStarted();
    GameTrack start;
    start.reset();
    readFen(start.start, InitialFen);
    session.search(searchRequestFor("go wtime 1000 btime 1000", start));
    for (const std::string& line : fuzz::lines(data, size)) session.handleEngineLine(line);
    return 0;
}
