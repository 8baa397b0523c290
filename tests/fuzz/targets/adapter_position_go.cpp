// The interface's "position" and "go" lines: each line is read as the
// arguments of both, as the front end reads them.
#include "adapter_fixture.h"
#include "board/game_track.h"
#include "fuzz_input.h"
#include "translate/search_translation.h"
#include "uci/position_command.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::isolateAdapter();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::resetAdapter();
    GameTrack game;
    for (const std::string& line : fuzz::lines(data, size)) {
        readPositionCommand("position " + line, game);
        searchRequestFor("go " + line, game);
    }
    return 0;
}
