// Reading and writing move texts on the adapter's board.
#include "board/move_notation.h"

#include "board/move_generation.h"

namespace {

// Turns move texts into legal move records and back, given the position before the move. Reading
// strips a text to its move characters, builds a pattern of kind, origin, destination and
// promotion, and accepts it when exactly one generated legal move fits. Algebraic writing first
// sends the coordinate form through the reader, which checks legality and supplies the flags, then
// plays the move on a copy of the board to see whether it gives check.
constexpr char PieceLetters[] = " PNBRQK";  // index = piece kind

bool isFileLetter(char c) {
    return c >= 'a' && c <= 'h';
}
bool isRankDigit(char c) {
    return c >= '1' && c <= '8';
}
char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Piece letters that may name a piece in a move text (a pawn is never named).
bool isPieceLetter(char c) {
    return c == 'B' || c == 'K' || c == 'N' || c == 'Q' || c == 'R';
}

int kindOfLetter(char c) {
    switch (c) {
        case 'N':
            return 2;
        case 'B':
            return 3;
        case 'R':
            return 4;
        case 'Q':
            return 5;
        case 'K':
            return 6;
        default:
            return 0;
    }
}

// Reduces a move text to its move characters: O for castling, file
// letters, rank digits and piece letters, starting at the first of them.
std::string stripMoveText(const std::string& text) {
    std::string taken = text.size() >= 20 ? text.substr(0, 18) : text;
    for (char& c : taken) {
        // Zeros and a small o become O, so 0-0 and o-o both end up as OO once the hyphen is
        // dropped.
        if (c == '0' || c == 'o') c = 'O';
    }
    size_t start = 0;
    while (start < taken.size()) {
        const char c = taken[start];
        if (isFileLetter(c) || isPieceLetter(c) || c == 'O') break;
        ++start;
    }
    std::string stripped;
    for (size_t i = start; i < taken.size(); ++i) {
        const char c = taken[i];
        // upper() lets a small promotion letter through, as in e7e8q. Signs such as x, =, + and -
        // drop out, so e7xd8=Q+ becomes e7d8Q.
        if (isFileLetter(c) || isRankDigit(c) || isPieceLetter(upper(c)) || c == 'O') {
            stripped += c;
        }
    }
    return stripped;
}

MoveRecord emptyRecord(int status) {
    MoveRecord record;
    record.status = status;
    return record;
}

// What a move text asks for; -1 in a field means "not given".
struct MovePattern {
    // A text without a piece letter is taken as a pawn move until the origin square says
    // otherwise.
    int kind = 1;
    int fromFile = -1;
    int fromRank = -1;
    int toFile = -1;
    int toRank = -1;
    int promotionKind = 0;
};

// Expects text already stripped and not empty, since it looks at the first character; readMoveText
// rejects anything shorter than two characters beforehand.
MovePattern patternOf(const AdapterBoard& board, const std::string& text) {
    MovePattern pattern;
    const int backRank = board.sideToMove == 0 ? 0 : 7;
    if (text.rfind("OO", 0) == 0) {
        pattern.kind = 6;
        pattern.fromFile = 4;
        pattern.fromRank = backRank;
        // OOO also begins with OO, so the longer form is tested here to choose between the c-file
        // (2) and the g-file (6).
        pattern.toFile = text.rfind("OOO", 0) == 0 ? 2 : 6;
        pattern.toRank = backRank;
        return pattern;
    }

    size_t begin = 0;
    size_t end = text.size();
    if (isPieceLetter(text[0])) {
        pattern.kind = kindOfLetter(text[0]);
        begin = 1;
    }
    if (end > begin && isPieceLetter(upper(text[end - 1]))) {
        pattern.promotionKind = kindOfLetter(upper(text[end - 1]));
        --end;
    }
    // Read backwards because the destination comes last: the first file and rank met belong to it,
    // the next ones to the origin. Nbd2 gives toRank 1, toFile 3 and fromFile 1.
    for (size_t i = end; i > begin; --i) {
        const char c = text[i - 1];
        if (isFileLetter(c)) {
            if (pattern.toFile < 0) {
                pattern.toFile = c - 'a';
            } else if (pattern.fromFile < 0) {
                pattern.fromFile = c - 'a';
            }
        } else if (isRankDigit(c)) {
            if (pattern.toRank < 0) {
                pattern.toRank = c - '1';
            } else if (pattern.fromRank < 0) {
                pattern.fromRank = c - '1';
            }
        }
    }
    // A pawn text with one file letter means a straight advance, so e4 cannot match a capture from
    // the d- or f-file.
    if (pattern.kind == 1 && pattern.fromFile < 0) pattern.fromFile = pattern.toFile;
    if (pattern.fromFile >= 0 && pattern.fromRank >= 0) {
        const int piece = board.squares[squareAt(pattern.fromFile, pattern.fromRank)];
        // With a full origin the board decides the kind: g1f3 starts out as a pawn move and
        // becomes a knight move here. An empty origin gives kind 0, which no legal move matches.
        pattern.kind = pieceKind(piece);
    }
    const int lastRank = board.sideToMove == 0 ? 7 : 0;
    // Must follow the kind correction above, or a rook going e1e8 would be given a promotion. A
    // pawn move to the last rank without a letter means a queen.
    if (pattern.kind == 1 && pattern.toRank == lastRank && pattern.promotionKind == 0) {
        pattern.promotionKind = 5;
    }
    return pattern;
}

bool matches(const AdapterBoard& board, const MoveRecord& move, const MovePattern& pattern) {
    if (pieceKind(board.squares[move.from]) != pattern.kind) return false;
    if (pattern.fromFile >= 0 && fileOf(move.from) != pattern.fromFile) return false;
    if (pattern.fromRank >= 0 && rankOf(move.from) != pattern.fromRank) return false;
    if (pattern.toFile >= 0 && fileOf(move.to) != pattern.toFile) return false;
    if (pattern.toRank >= 0 && rankOf(move.to) != pattern.toRank) return false;
    // Compared even when 0, because the four promotions of a pawn share origin and destination and
    // differ only here.
    return pieceKind(move.promotion) == pattern.promotionKind;
}

}  // namespace

// Expects an on-board index, as it does no check itself. Index 36 has file 4 and rank 2, giving
// e3.
std::string squareName(int square) {
    std::string name;
    name += static_cast<char>('a' + fileOf(square));
    name += static_cast<char>('1' + rankOf(square));
    return name;
}

MoveRecord readMoveText(const AdapterBoard& board, const std::string& text) {
    const std::string stripped = stripMoveText(text);
    if (stripped.size() < 2) return emptyRecord(MoveTextTooShort);

    const MovePattern pattern = patternOf(board, stripped);
    MoveList legal;
    generateLegalMoves(board, legal);
    int found = -1;
    for (int i = 0; i < legal.count; ++i) {
        if (!matches(board, legal.moves[i], pattern)) continue;
        // A second fit makes the text ambiguous, and it is refused just like one with no fit: Nd2
        // fails when knights on b1 and f3 can both go there.
        if (found >= 0) return emptyRecord(MoveTextNoMatch);
        found = i;
    }
    if (found < 0) return emptyRecord(MoveTextNoMatch);
    MoveRecord result = legal.moves[found];
    result.status = MoveTextRead;
    return result;
}

std::string writeCoordinate(const MoveRecord& move) {
    std::string text = squareName(move.from) + squareName(move.to);
    if (move.promotion != 0) {
        // pieceKind removes the colour first, so a black queen (11) becomes kind 5 and is written
        // as q.
        text += static_cast<char>(PieceLetters[pieceKind(move.promotion)] - 'A' + 'a');
    }
    return text;
}

std::string writeAlgebraic(const AdapterBoard& board, const MoveRecord& move, bool equalsSign) {
    // Just the origin, destination and promotion of the given record count. A promoting pawn move
    // with promotion 0 is read back as a queen promotion.
    const MoveRecord legalMove = readMoveText(board, writeCoordinate(move));
    if (legalMove.status != MoveTextRead) return "";

    AdapterBoard after(board);
    MoveRecord made = legalMove;
    makeBoardMove(after, made);
    // makeBoardMove has passed the turn, so after.sideToMove is the opponent, whose king is
    // tested.
    const bool givesCheck = isKingAttacked(after, after.sideToMove);

    if (legalMove.flags & MoveCastling) {
        std::string text = fileOf(legalMove.to) == 2 ? "O-O-O" : "O-O";
        if (givesCheck) text += '+';
        return text;
    }

    const int kind = pieceKind(board.squares[legalMove.from]);
    std::string text;
    if (kind == 1) {
        // A pawn capture names its origin file, as in exd5.
        if (legalMove.flags & MoveCapture) text += static_cast<char>('a' + fileOf(legalMove.from));
    } else {
        text += PieceLetters[kind];
        if (kind != 6) {
            // Other pieces of the same kind that may go to the same square.
            MoveList legal;
            // Using legal moves means that a piece pinned to its king does not count as a rival.
            generateLegalMoves(board, legal);
            bool rival = false;
            bool rivalOnFile = false;
            bool rivalOnRank = false;
            for (int i = 0; i < legal.count; ++i) {
                const MoveRecord& other = legal.moves[i];
                if (other.to != legalMove.to || other.from == legalMove.from) continue;
                if (pieceKind(board.squares[other.from]) != kind) continue;
                rival = true;
                if (fileOf(other.from) == fileOf(legalMove.from)) rivalOnFile = true;
                if (rankOf(other.from) == rankOf(legalMove.from)) rivalOnRank = true;
            }
            // The file tells the pieces apart unless a rival shares it; then
            // the rank, and when rivals share both, the whole origin square.
            if (rival) {
                // Rooks on a1 and h1 with a1 going to d1 give Rad1; rooks on a1 and a5 with a1
                // going to a3 share the file and give R1a3.
                if (!rivalOnFile) {
                    text += static_cast<char>('a' + fileOf(legalMove.from));
                } else if (!rivalOnRank) {
                    text += static_cast<char>('1' + rankOf(legalMove.from));
                } else {
                    text += squareName(legalMove.from);
                }
            }
        }
    }
    if (legalMove.flags & MoveCapture) text += 'x';
    text += squareName(legalMove.to);
    if (legalMove.promotion != 0) {
        if (equalsSign) text += '=';
        text += PieceLetters[pieceKind(legalMove.promotion)];
    }
    if (givesCheck) {
        MoveList replies;
        generateLegalMoves(after, replies);
        // The opponent is in check here, so having no legal reply means mate.
        text += replies.count > 0 ? '+' : '#';
    }
    return text;
}
