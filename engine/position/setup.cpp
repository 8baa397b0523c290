// Position setup: the initial position, positions from FEN fields, and the
// reset of the search's per-game tables.
#include "position/setup.h"

#include <cstring>
#include <initializer_list>

#include "position/attack_tables.h"
#include "position/castling.h"
#include "position/hash_keys.h"
#include "position/make_move.h"
#include "position/piece_square_tables.h"

namespace {

GameResetHook searchTablesClearer = nullptr;

// Fields every setup starts from.
void resetGameState(Position& position) {
    clearSearchTables();
    position.ttAge = 2;
    position.epSquare = NoSquare;
    position.ply = 1;
    position.countLevel = 0;
    position.pstScore = 0;
}

void rebuildRotatedSets(Position& position) {
    position.occupiedRot90 = position.occupiedDiagA = position.occupiedDiagB = 0;
    for (SquareSet all = position.byColour[White] | position.byColour[Black]; all;) {
        Square s = popLowestSquare(all);
        position.occupiedRot90 |= bit[transposeSquare(s)];
        position.occupiedDiagA |= bit[diagAIndex[s]];
        position.occupiedDiagB |= bit[diagBIndex[s]];
    }
}

// The attack counts from scratch: the pieces of each colour among the attackers of
// every square, kings included.
void recountAttacks(Position& position) {
    for (Square s = 0; s < 64; ++s) {
        SquareSet attackers = attackersOf(position, s) | (kingAttack[s] & position.byType[King]);
        for (Colour c = White; c <= Black; ++c)
            attackCounts(position)[c][s] =
                static_cast<int16_t>(countSquares(attackers & position.byColour[c]));
    }
}

constexpr PieceType BackRow[8] = {Rook, Knight, Bishop, Queen, King, Bishop, Knight, Rook};

// A placement read from FEN text, before it is accepted.
struct Placement {
    int32_t board[64];
    SquareSet byColour[2];
    Square kingSquare[2];
    int32_t kings[2];
};

// Reads the placement field: ranks 8 to 1 separated by '/', each exactly
// eight squares. A piece letter fills one square, a digit d ('1' to '8')
// d empty squares, and any other character one empty square. A rank with
// more or fewer than eight squares, or other than eight ranks, is refused:
// it would put pieces off the board or on squares the text did not mean.
bool readPlacement(const char* text, Placement& placement) {
    std::memset(&placement, 0, sizeof placement);
    int32_t row = 0, file = 0;  // row 0 is rank 8
    for (const char* c = text; *c; ++c) {
        if (*c == '/') {
            if (file != 8 || row == 7) return false;
            ++row, file = 0;
            continue;
        }
        int32_t width = 1;
        if (*c >= '1' && *c <= '8') width = *c - '0';
        if (file + width > 8) return false;
        const PieceType kind = pieceTypeOfLetter(*c);
        if (kind != Empty && !(*c >= '1' && *c <= '8')) {
            const Colour colour = (*c >= 'a' && *c <= 'z') ? Black : White;
            const Square s = squareOf(file, 7 - row);
            placement.board[s] = kind;
            placement.byColour[colour] |= SquareSet{1} << s;
            if (kind == King) {
                placement.kingSquare[colour] = s;
                ++placement.kings[colour];
            }
        }
        file += width;
    }
    return row == 7 && file == 8;
}

bool onBoard(int32_t file, int32_t rank) {
    return file >= 0 && file < 8 && rank >= 0 && rank < 8;
}

// Whether a piece of colour by attacks square s, read from the placement by
// walking the board (setup only).
bool attackedOnPlacement(const Placement& placement, Square s, Colour by) {
    auto pieceAt = [&](int32_t file, int32_t rank, PieceType kind) {
        if (!onBoard(file, rank)) return false;
        Square q = squareOf(file, rank);
        return placement.board[q] == kind && (placement.byColour[by] >> q & 1);
    };
    const int32_t file = fileOf(s), rank = rankOf(s);
    const int32_t pawnRank = by == White ? rank - 1 : rank + 1;
    if (pieceAt(file - 1, pawnRank, Pawn) || pieceAt(file + 1, pawnRank, Pawn)) return true;
    static constexpr int32_t Knight_[8][2] = {{-2, -1}, {-2, 1}, {-1, -2}, {-1, 2},
                                              {1, -2},  {1, 2},  {2, -1},  {2, 1}};
    for (const auto& step : Knight_)
        if (pieceAt(file + step[0], rank + step[1], Knight)) return true;
    static constexpr int32_t Lines[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1},
                                            {0, 1},   {1, -1}, {1, 0},  {1, 1}};
    for (const auto& step : Lines) {
        const bool straight = step[0] == 0 || step[1] == 0;
        if (pieceAt(file + step[0], rank + step[1], King)) return true;
        for (int32_t f = file + step[0], r = rank + step[1]; onBoard(f, r);
             f += step[0], r += step[1]) {
            const PieceType kind = placement.board[squareOf(f, r)];
            if (kind == Empty) continue;
            if (pieceAt(f, r, Queen) || pieceAt(f, r, straight ? Rook : Bishop)) return true;
            break;
        }
    }
    return false;
}

// A board the rest of the engine can play on: one king per side, no pawn on
// the first or last rank (a pawn there would step off its file), and the
// side that is not to move not in check (its king could be captured).
bool placementPlayable(const Placement& placement, Colour sideToMove) {
    if (placement.kings[White] != 1 || placement.kings[Black] != 1) return false;
    constexpr SquareSet EdgeRanks = 0x8181818181818181ull;
    for (Square s = 0; s < 64; ++s)
        if (placement.board[s] == Pawn && (EdgeRanks >> s & 1)) return false;
    const Colour waiting = 1 - sideToMove;
    return !attackedOnPlacement(placement, placement.kingSquare[waiting], sideToMove);
}

bool pieceOn(const Placement& placement, Square s, Colour colour, PieceType kind) {
    return placement.board[s] == kind && (placement.byColour[colour] >> s & 1);
}

}  // namespace

void restartHistory(Position& position) {
    std::memmove(position.attackCountStack[0], attackCounts(position), sizeof(AttackCounts));
    position.countLevel = 0;
    position.ply = 1;
}

void setSearchTablesClearer(GameResetHook clearer) {
    searchTablesClearer = clearer;
}

void clearSearchTables() {
    if (searchTablesClearer) searchTablesClearer();
}

void newGame(Position& position) {
    resetGameState(position);
    position.sideToMove = White;
    for (uint8_t& right : position.castleRights) right = 1;
    position.computerSide = Black;
    position.byColour[White] = 0x0303030303030303ull;
    position.byColour[Black] = 0xC0C0C0C0C0C0C0C0ull;
    rebuildRotatedSets(position);
    position.kingSquare[White] = squareOf(4, 0);
    position.kingSquare[Black] = squareOf(4, 7);
    position.byType[Empty] = 0;
    position.byType[Pawn] = 0x4242424242424242ull;
    position.byType[Rook] = 0x8100000000000081ull;
    position.byType[Knight] = 0x0081000000008100ull;
    position.byType[Bishop] = 0x0000810000810000ull;
    position.byType[Queen] = 0x0000000081000000ull;
    position.byType[King] = 0x0000008100000000ull;
    for (int32_t& square : position.board) square = Empty;
    for (int32_t file = 0; file < 8; ++file) {
        position.board[squareOf(file, 1)] = position.board[squareOf(file, 6)] = Pawn;
        position.board[squareOf(file, 0)] = position.board[squareOf(file, 7)] = BackRow[file];
    }
    recountAttacks(position);
    // A fixed starting value, not the 3940 the pieces add up to.
    position.material[White] = position.material[Black] = 3710;
    buildPieceSquareTables();
    buildHashKeys();
    position.hashKey = hashKeyFromScratch(position);
}

int32_t setupFromFen(Position& position, const char* placementText, const char* side,
                     const char* castling, const char* enPassant) {
    Placement placement;
    if (placementText == nullptr || !readPlacement(placementText, placement)) return -1;
    const Colour sideToMove = (side != nullptr && side[0] == 'b') ? Black : White;
    if (!placementPlayable(placement, sideToMove)) return -1;

    resetGameState(position);
    position.material[White] = position.material[Black] = 0;
    position.sideToMove = sideToMove;
    position.computerSide = 1 - sideToMove;

    // Castling rights. A right is kept only when its king and rook stand on
    // their home squares: castling moves the rook without looking for it.
    for (uint8_t& right : position.castleRights) right = 0;
    if (castling != nullptr && std::strcmp(castling, "-") != 0) {
        for (const char* c = castling; *c; ++c) {
            switch (*c) {
                case 'K':
                    position.castleRights[castleRight(White, Kingside)] = 1;
                    break;
                case 'Q':
                    position.castleRights[castleRight(White, Queenside)] = 1;
                    break;
                case 'k':
                    position.castleRights[castleRight(Black, Kingside)] = 1;
                    break;
                case 'q':
                    position.castleRights[castleRight(Black, Queenside)] = 1;
                    break;
                default:
                    break;
            }
        }
    }
    for (Colour c = White; c <= Black; ++c) {
        for (const CastlingSide wing : {Queenside, Kingside}) {
            const CastlingSquares& squares = castlingSquares[c][wing];
            if (!pieceOn(placement, squares.kingFrom, c, King) ||
                !pieceOn(placement, squares.rookFrom, c, Rook))
                position.castleRights[castleRight(c, wing)] = 0;
        }
    }

    // En passant. The square is kept only where a pawn of the side not to
    // move has just passed over it: on the third or sixth rank, empty, with
    // that pawn in front of it. Make treats any pawn move onto the square as
    // an en-passant capture, so another square would corrupt the board.
    if (enPassant != nullptr && std::strcmp(enPassant, "-") != 0 && enPassant[0] >= 'a' &&
        enPassant[0] <= 'h' && enPassant[1] >= '1' && enPassant[1] <= '8') {
        const Square ep = (enPassant[0] - 'a') * 8 + (enPassant[1] - '1');
        const Colour passer = 1 - sideToMove;
        const int32_t expectedRank = sideToMove == White ? 5 : 2;
        const Square pawnSquare = sideToMove == White ? ep - 1 : ep + 1;
        if (rankOf(ep) == expectedRank && placement.board[ep] == Empty &&
            pieceOn(placement, pawnSquare, passer, Pawn))
            position.epSquare = ep;
    }

    std::memcpy(position.board, placement.board, sizeof position.board);
    for (SquareSet& set : position.byType) set = 0;
    for (Square s = 0; s < 64; ++s)
        if (placement.board[s] != Empty) position.byType[placement.board[s]] |= bit[s];
    position.byColour[White] = placement.byColour[White];
    position.byColour[Black] = placement.byColour[Black];
    position.kingSquare[White] = placement.kingSquare[White];
    position.kingSquare[Black] = placement.kingSquare[Black];
    rebuildRotatedSets(position);
    for (Colour c = White; c <= Black; ++c)
        for (SquareSet pieces = position.byColour[c]; pieces;)
            position.material[c] += pieceValue[position.board[popLowestSquare(pieces)]];
    recountAttacks(position);
    buildPieceSquareTables();
    recomputePstScore(position);
    buildHashKeys();
    position.hashKey = hashKeyFromScratch(position);
    return 0;
}

int32_t setupFromFenLine(Position& position, const char* fen) {
    // Up to four blank-separated fields. No field of a real FEN comes near 95
    // characters; a longer one is refused rather than cut.
    char fields[4][96] = {};
    int32_t count = 0;
    const char* c = fen;
    while (c != nullptr && *c && count < 4) {
        while (*c == ' ' || *c == '\t') ++c;
        if (!*c) break;
        int32_t length = 0;
        while (*c && *c != ' ' && *c != '\t') {
            if (length == 95) return -1;
            fields[count][length++] = *c++;
        }
        ++count;
    }
    return setupFromFen(position, count > 0 ? fields[0] : nullptr, count > 1 ? fields[1] : nullptr,
                        count > 2 ? fields[2] : nullptr, count > 3 ? fields[3] : nullptr);
}
