// The adapter's own chess board: a 0x88 square array with castling rights,
// en-passant square, side to move and the half-move clock. It is independent
// of the engine and only serves to keep the two games in step and to read and
// write move texts.
#pragma once

// Piece codes: 0 empty; White 1 pawn .. 6 king; Black the same plus 6.
enum BoardPiece : int {
    NoPiece = 0,
    WhitePawn = 1,
    WhiteKnight = 2,
    WhiteBishop = 3,
    WhiteRook = 4,
    WhiteQueen = 5,
    WhiteKing = 6,
    BlackPawn = 7,
    BlackKnight = 8,
    BlackBishop = 9,
    BlackRook = 10,
    BlackQueen = 11,
    BlackKing = 12,
};

// Castling bits.
enum CastlingRight : int {
    WhiteKingSide = 1,
    WhiteQueenSide = 2,
    BlackKingSide = 4,
    BlackQueenSide = 8,
};

constexpr int NoEpSquare = 0x88;  // 136: no en-passant square

// 0x88 index = rank * 16 + file; an index with a bit of 0x88 set is off the board.
constexpr bool onBoard(int square) {
    return square >= 0 && (square & 0x88) == 0;
}
constexpr int squareAt(int file, int rank) {
    return rank * 16 + file;
}
constexpr int fileOf(int square) {
    return square & 7;
}
constexpr int rankOf(int square) {
    return square >> 4;
}

// Colour of a piece code (0 White, 1 Black); only meaningful for non-empty squares.
constexpr int pieceColour(int piece) {
    return piece > WhiteKing ? 1 : 0;
}
// Kind of a piece code: 1 pawn .. 6 king, 0 empty.
constexpr int pieceKind(int piece) {
    return piece > WhiteKing ? piece - 6 : piece;
}
// The piece code of a kind for a colour.
constexpr int colouredPiece(int kind, int colour) {
    return kind + colour * 6;
}

class AdapterBoard {
  public:
    AdapterBoard() { clear(); }
    AdapterBoard(const AdapterBoard& other) { copy(other); }
    AdapterBoard& operator=(const AdapterBoard& other) {
        copy(other);
        return *this;
    }
    virtual ~AdapterBoard() = default;

    // 0 when squares, castling, epSquare and sideToMove are all equal; the
    // half-move clock is not compared.
    virtual int compare(const AdapterBoard& other) const;
    // Copies every field.
    virtual void copy(const AdapterBoard& other);
    // Empty board, no castling, no en-passant square, White to move.
    virtual void clear();
    // Puts a piece code (or NoPiece) on a square; off-board squares are ignored.
    virtual void set(int square, int piece);

    int squares[128];
    int castling;
    int epSquare;
    int sideToMove;
    int halfMoveClock;
};
