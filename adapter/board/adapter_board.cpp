// The adapter's 0x88 board: comparison, copying and clearing.
#include "board/adapter_board.h"

// Gives the board value semantics: copy and clear run over all 128 array entries, off-board ones
// included, while compare looks at the playable squares and returns 1 for a difference of any
// kind, with no ordering implied.
int AdapterBoard::compare(const AdapterBoard& other) const {
    for (int i = 0; i < 128; ++i) {
        if (onBoard(i) && squares[i] != other.squares[i]) return 1;
    }
    if (castling != other.castling || epSquare != other.epSquare ||
        sideToMove != other.sideToMove) {
        return 1;
    }
    return 0;
}

void AdapterBoard::copy(const AdapterBoard& other) {
    for (int i = 0; i < 128; ++i) squares[i] = other.squares[i];
    castling = other.castling;
    epSquare = other.epSquare;
    sideToMove = other.sideToMove;
    halfMoveClock = other.halfMoveClock;
}

void AdapterBoard::clear() {
    for (int i = 0; i < 128; ++i) squares[i] = NoPiece;
    castling = 0;
    epSquare = NoEpSquare;
    sideToMove = 0;
    halfMoveClock = 0;
}

void AdapterBoard::set(int square, int piece) {
    // The guard also protects the array bounds: -1 and 128 fail onBoard, so neither reaches
    // squares.
    if (onBoard(square)) squares[square] = piece;
}
