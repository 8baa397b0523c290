/*
 * Fills the engine's position record directly from a list of men and writes a record out as FEN.
 * The template is built once and shared; callers copy it and pass the copy to placeMen, which
 * overwrites the fields that depend on the men and leaves the others as copied.
 */
#include "engine_board.h"

#include <cstring>
#include <mutex>

#include "position/attack_tables.h"
#include "position/setup.h"

namespace tbgen {

const Position& engineTemplatePosition() {
    static Position* templatePosition = nullptr;
    static std::once_flag built;
    // Concurrent first callers wait here until the record is complete; it is never deleted, so the
    // returned reference stays valid.
    std::call_once(built, [] {
        buildAttackTables();
        templatePosition = new Position();
        setupFromFenLine(*templatePosition, "4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    });
    return *templatePosition;
}

void placeMen(Position& position, std::span<const EngineMan> men, Colour sideToMove) {
    std::memset(position.board, 0, sizeof position.board);
    position.byColour[White] = position.byColour[Black] = 0;
    for (SquareSet& set : position.byType) set = 0;
    position.occupiedRot90 = position.occupiedDiagA = position.occupiedDiagB = 0;
    position.material[White] = position.material[Black] = 0;
    for (const EngineMan& man : men) {
        position.board[man.square] = man.kind;
        position.byType[man.kind] |= bit[man.square];
        position.byColour[man.colour] |= bit[man.square];
        position.occupiedRot90 |= occupancyBits[man.square].rot90;
        position.occupiedDiagA |= occupancyBits[man.square].diagA;
        position.occupiedDiagB |= occupancyBits[man.square].diagB;
        position.material[man.colour] += pieceValue[man.kind];
        // Without a king of some colour in the list, the copied record's old king square would
        // remain.
        if (man.kind == King) position.kingSquare[man.colour] = man.square;
    }
    position.countLevel = 0;
    AttackCounts& counts = attackCounts(position);
    std::memset(counts, 0, sizeof counts);
    // A second pass, because line attacks depend on blockers and need the occupancy of all men. A
    // square attacked by two men of a colour counts 2.
    for (const EngineMan& man : men)
        for (SquareSet attacked = pieceAttacks(position, man.kind, man.colour, man.square);
             attacked;)
            ++counts[man.colour][popLowestSquare(attacked)];
    position.sideToMove = sideToMove;
    position.computerSide = opponentOf(sideToMove);
    for (uint8_t& right : position.castleRights) right = 0;
    position.epSquare = NoSquare;
    position.ply = 1;
    // Score and key start at 0 whatever the men are, so they do not identify the position.
    position.pstScore = 0;
    position.hashKey = 0;
}

std::string fenOf(const Position& position) {
    std::string fen;
    // Indexed by the engine's kinds (pawn 1, rook 2, up to king 6), which differ from the
    // numbering in geometry.h.
    const char* letters = " prnbqk";
    for (int32_t rank = 7; rank >= 0; --rank) {
        int32_t empty = 0;
        for (int32_t file = 0; file < 8; ++file) {
            const Square s = squareOf(file, rank);
            const PieceType kind = position.board[s];
            if (kind == Empty) {
                ++empty;
                continue;
            }
            // The run of empty squares must be written before the man that ends it: a lone king on
            // e8 gives "4k3".
            if (empty) fen += static_cast<char>('0' + empty), empty = 0;
            const char letter = letters[kind];
            fen += (position.byColour[White] & bit[s]) ? static_cast<char>(letter - 32) : letter;
        }
        if (empty) fen += static_cast<char>('0' + empty);
        if (rank) fen += '/';
    }
    // Castling is written as "-" without reading castleRights, which suits boards from placeMen.
    fen += position.sideToMove == White ? " w - " : " b - ";
    if (position.epSquare == NoSquare) {
        fen += "-";
    } else {
        fen += static_cast<char>('a' + fileOf(position.epSquare));
        fen += static_cast<char>('1' + rankOf(position.epSquare));
    }
    return fen + " 0 1";
}

}  // namespace tbgen
