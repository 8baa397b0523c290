// The Zobrist key tables, drawn from the classic generator with a fixed
// seed, and the from-scratch key of a position.
#include "position/hash_keys.h"

HashKey pieceKey[2][7][64];
HashKey epKey[66];
HashKey castleKey[4];
ClassicRandom keyRandom = {1};

namespace {

// One key from four draws: bits 15, 31, 47 and 63 are always 0.
HashKey drawKey() {
    HashKey r1 = static_cast<HashKey>(drawClassicRandom(keyRandom));
    HashKey r2 = static_cast<HashKey>(drawClassicRandom(keyRandom));
    HashKey r3 = static_cast<HashKey>(drawClassicRandom(keyRandom));
    HashKey r4 = static_cast<HashKey>(drawClassicRandom(keyRandom));
    return r1 | r2 << 16 | r3 << 32 | r4 << 48;
}

}  // namespace

void buildHashKeys() {
    seedClassicRandom(keyRandom, HashKeySeed);
    for (Colour colour = White; colour <= Black; ++colour)
        for (PieceType kind = Pawn; kind <= King; ++kind)
            for (Square s = 0; s < 64; ++s) pieceKey[colour][kind][s] = drawKey();
    for (Square s = 0; s < 66; ++s) epKey[s] = drawKey();
    // Drawn kingside before queenside, stored in castleRights order.
    castleKey[1] = drawKey();
    castleKey[0] = drawKey();
    castleKey[3] = drawKey();
    castleKey[2] = drawKey();
}

HashKey hashKeyFromScratch(const Position& position) {
    HashKey key = 0;
    for (Colour colour = White; colour <= Black; ++colour)
        for (SquareSet pieces = position.byColour[colour]; pieces;) {
            Square s = popLowestSquare(pieces);
            key += pieceKey[colour][position.board[s]][s];
        }
    return key ^ castleKey[0] ^ castleKey[1] ^ castleKey[2] ^ castleKey[3];
}
