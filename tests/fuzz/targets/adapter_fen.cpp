// The adapter's FEN reader: any text gives a board whose FEN reads back as
// the same board.
#include "board/fen.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AdapterBoard board;
    readFen(board, fuzz::text(data, size));
    const std::string written = writeFen(board);
    AdapterBoard again;
    readFen(again, written);
    if (again.compare(board) != 0) fuzz::fail("FEN does not read back", written);
    return 0;
}
