// The position record: board, colour and kind sets, rotated occupancy sets,
// king squares, attack counts, castling and en-passant state, the game and
// search history, the hash key, material and the incremental piece-square
// score. The driver's game record holds the game and the search's copy.
#pragma once

#include <cstdint>

#include "position/piece_square_tables.h"
#include "position/types.h"

// Plies the history arrays hold, game and search together.
constexpr int32_t HistoryCapacity = 800;
// Plies kept free for the search once the game refuses further moves; the
// search must stay within this many plies of the game position (its own
// ply limit is well below it).
constexpr int32_t SearchPlyReserve = 128;

// Attack counts of one position: [colour][square].
using AttackCounts = int16_t[2][64];

// Sets of a position that makeMove saves as one block: byColour, the three
// rotated occupancy sets and byType, which lie side by side in Position.
constexpr int32_t SavedSetCount = 12;

// State saved by makeMove so that unmakeMove can restore it.
struct UndoRecord {
    SquareSet sets[SavedSetCount];  // byColour through byType before the move
    HashKey hashKey;
    int32_t pstScore;
    int32_t captured;  // kind that stood on the to-square, 0 for none
    int32_t epSquare;
    uint8_t castleRights[4];
    int32_t material[2];
};

struct Position {
    int32_t board[64];  // PieceType on each square, 0 when empty
    SquareSet byColour[2];
    SquareSet occupiedRot90;  // square s at bit transposeSquare(s)
    SquareSet occupiedDiagA;  // square s at bit diagAIndex[s]
    SquareSet occupiedDiagB;  // square s at bit diagBIndex[s]
    SquareSet byType[7];      // entry 0 unused
    int32_t kingSquare[2];
    // Pieces of colour c attacking square s, a stack of tables with one
    // level per move made since the setup and not taken back: the current
    // counts are those at countLevel (read them through attackCounts).
    // makeMove writes the next level from the current one with the move's
    // changes, so that unmakeMove only steps back; null moves leave them.
    // Every move also takes a history slot, so countLevel stays below ply.
    AttackCounts attackCountStack[HistoryCapacity];
    int32_t countLevel;
    SquareSet fromAttacks[HistoryCapacity];  // per ply: moved piece's attacks from its from-square
    SquareSet gainedAttacks[HistoryCapacity];  // per ply: attacks the moved piece gained
    int32_t computerSide;
    int32_t sideToMove;
    // [0] white queenside, [1] white kingside, [2] black queenside, [3] black kingside
    uint8_t castleRights[4];
    int32_t epSquare;
    Move movesPlayed[HistoryCapacity];
    UndoRecord undo[HistoryCapacity];
    int32_t inCheck[HistoryCapacity];          // owned by the search
    int32_t bestCaptureGain[HistoryCapacity];  // written by the exchange sorter
    int32_t ply;                               // next free history slot; 1 in a new game
    int32_t ttAge;
    HashKey hashKey;
    int32_t material[2];
    int32_t pstScore;  // white's piece-square sum minus black's
};

// The attack counts of the current position.
inline AttackCounts& attackCounts(Position& position) {
    return position.attackCountStack[position.countLevel];
}
inline const AttackCounts& attackCounts(const Position& position) {
    return position.attackCountStack[position.countLevel];
}

inline void setComputerSide(Position& position, Colour colour) {
    position.computerSide = colour;
}

// Every square a piece stands on.
inline SquareSet occupied(const Position& position) {
    return position.byColour[White] | position.byColour[Black];
}

// True when the side to move's king is attacked.
inline bool sideToMoveInCheck(const Position& position) {
    Colour stm = position.sideToMove;
    return attackCounts(position)[1 - stm][position.kingSquare[stm]] != 0;
}

// True when the game may take no further move: the remaining history must
// stay free for the search. Game-level callers (move input, the engine's own
// move, book replay) check this before making a move on the game.
inline bool historyFull(const Position& position) {
    return position.ply >= HistoryCapacity - SearchPlyReserve;
}

// Game phase 0..7 from the material counters, as the piece-square tables use it.
inline int32_t gamePhase(const Position& position) {
    return phaseOfMaterial(position.material[0] + position.material[1]);
}
