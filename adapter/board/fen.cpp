// FEN reading and writing on the adapter's board.
#include "board/fen.h"

#include "board/move_notation.h"

// Converts between FEN text and the board, using one letter table indexed by piece code for both
// directions. The reader clears the board, then moves a single cursor through the blank-separated
// fields in their fixed order, so each step relies on the previous one having stopped at the end
// of its field. The writer walks the ranks in the same order, from 7 down to 0.
const char* const InitialFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

namespace {

constexpr char FenLetters[] = " PNBRQKpnbrqk";  // index = piece code

int pieceOfLetter(char c) {
    // Starting at 1 keeps the space at index 0, the empty square, from being matched as a piece.
    for (int piece = WhitePawn; piece <= BlackKing; ++piece) {
        if (FenLetters[piece] == c) return piece;
    }
    return NoPiece;
}

bool isBlank(char c) {
    // The cast keeps bytes above 127 from turning negative where char is signed and so passing as
    // blanks.
    return static_cast<unsigned char>(c) < '!';
}

}  // namespace

void readFen(AdapterBoard& board, const std::string& text) {
    board.clear();
    size_t pos = 0;
    const size_t size = text.size();
    while (pos < size && isBlank(text[pos])) ++pos;

    // Placement, from a8 rank by rank down to h1.
    int rank = 7;
    int file = 0;
    for (; pos < size && !isBlank(text[pos]); ++pos) {
        const char c = text[pos];
        if (c == '/') {
            --rank;
            file = 0;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
        } else {
            const int piece = pieceOfLetter(c);
            // An unknown character is skipped without using up a file.
            if (piece == NoPiece) continue;
            // The file test stops an overlong rank from spilling into the next one: file 16 on
            // rank 0 would give index 16, which is a2.
            if (rank >= 0 && file < 8) board.set(squareAt(file, rank), piece);
            ++file;
        }
    }

    while (pos < size && isBlank(text[pos])) ++pos;
    if (pos >= size) return;
    board.sideToMove = (text[pos] == 'b' || text[pos] == 'B') ? 1 : 0;
    while (pos < size && !isBlank(text[pos])) ++pos;

    while (pos < size && isBlank(text[pos])) ++pos;
    for (; pos < size && !isBlank(text[pos]); ++pos) {
        switch (text[pos]) {
            case 'K':
                board.castling |= WhiteKingSide;
                break;
            case 'Q':
                board.castling |= WhiteQueenSide;
                break;
            case 'k':
                board.castling |= BlackKingSide;
                break;
            case 'q':
                board.castling |= BlackQueenSide;
                break;
            default:
                break;
        }
    }

    while (pos < size && isBlank(text[pos])) ++pos;
    if (pos >= size) return;
    const char fileChar = text[pos];
    // A lone "-" gives file 0 but sets nothing, since no rank digit follows it. For e3 the result
    // is 2 * 16 + 4 = 36.
    const int epFile = (fileChar >= 'a' && fileChar <= 'h') ? fileChar - 'a' : 0;
    if (pos + 1 < size) {
        const char rankChar = text[pos + 1];
        if (rankChar >= '2' && rankChar <= '8') board.epSquare = squareAt(epFile, rankChar - '1');
    }
}

std::string writeFen(const AdapterBoard& board) {
    std::string fen;
    for (int rank = 7; rank >= 0; --rank) {
        int emptyRun = 0;
        for (int file = 0; file < 8; ++file) {
            const int piece = board.squares[squareAt(file, rank)];
            if (piece == NoPiece) {
                ++emptyRun;
                continue;
            }
            // The pending run must be written before the piece; a lone pawn on the d-file gives
            // 3P4, its final 4 coming from the check after the loop.
            if (emptyRun > 0) fen += static_cast<char>('0' + emptyRun);
            emptyRun = 0;
            fen += FenLetters[piece];
        }
        if (emptyRun > 0) fen += static_cast<char>('0' + emptyRun);
        if (rank > 0) fen += '/';
    }
    fen += board.sideToMove == 0 ? " w " : " b ";
    if (board.castling == 0) {
        fen += '-';
    } else {
        if (board.castling & WhiteKingSide) fen += 'K';
        if (board.castling & WhiteQueenSide) fen += 'Q';
        if (board.castling & BlackKingSide) fen += 'k';
        if (board.castling & BlackQueenSide) fen += 'q';
    }
    fen += ' ';
    fen += onBoard(board.epSquare) ? squareName(board.epSquare) : "-";
    fen += " 0 1";
    return fen;
}
