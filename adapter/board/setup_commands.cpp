// Set-up commands for a new game from a non-standard position.
#include "board/setup_commands.h"

#include "board/adapter_board.h"
#include "board/fen.h"
#include "board/move_notation.h"

namespace {

// Turns a FEN into the text that loads it into an engine: a single setboard line, or an edit
// dialogue built from the parsed board. The dialogue lists the pieces of colour 0, then those of
// colour 1, then for cb-edit the castling and en passant lines, and ends with a dot.
constexpr char EditLetters[] = " PNBRQK";  // index = piece kind

// Writes one colour's pieces as letter plus square, so a knight on g1 gives "Ng1"; the closing "c"
// switches the edit colour for the pass that follows.
void appendPiecePass(const AdapterBoard& board, int colour, std::string& text) {
    for (int rank = 0; rank < 8; ++rank) {
        for (int file = 0; file < 8; ++file) {
            const int square = squareAt(file, rank);
            const int piece = board.squares[square];
            if (piece == NoPiece || pieceColour(piece) != colour) continue;
            text += EditLetters[pieceKind(piece)];
            text += squareName(square);
            text += '\n';
        }
    }
    text += "c\n";
}

}  // namespace

std::string setupCommands(int editMode, const std::string& fen, bool engineUsesUsermove,
                          bool engineUsesSan) {
    // Any other mode value falls back to setboard, with the FEN passed on unparsed.
    if (editMode != SetupEdit && editMode != SetupCbEdit) return "setboard " + fen + "\n";

    AdapterBoard board;
    readFen(board, fen);
    std::string text;
    if (board.sideToMove == 1) {
        text += "new\nforce\n";
        if (engineUsesUsermove) text += "usermove ";
        text += engineUsesSan ? "a3\nedit\n#\n" : "a2a3\nedit\n#\n";
    } else {
        text += "new\nedit\n#\n";
    }
    appendPiecePass(board, 0, text);
    appendPiecePass(board, 1, text);
    if (editMode == SetupCbEdit) {
        text += (board.castling & WhiteKingSide) ? "+w00\n" : "-w00\n";
        text += (board.castling & WhiteQueenSide) ? "+w000\n" : "-w000\n";
        text += (board.castling & BlackKingSide) ? "+b00\n" : "-b00\n";
        text += (board.castling & BlackQueenSide) ? "+b000\n" : "-b000\n";
        if (onBoard(board.epSquare)) text += "ep " + squareName(board.epSquare) + "\n";
    }
    if (board.sideToMove == 0) text += "c\n";
    text += ".\n";
    return text;
}
