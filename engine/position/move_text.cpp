// Move text: the null move, castling words, coordinate notation and standard
// algebraic notation in; coordinate notation out.
#include "position/move_text.h"

#include <cctype>
#include <cstring>

#include "position/move_generation.h"

namespace {

// Marks text that names no move. isGeneratedMove and isLegalMove both reject a value with this
// bit, so a failed parse cannot pass as a playable move.
constexpr Move noMove = EndOfList;
constexpr Square e1 = squareOf(4, 0);
constexpr Square e8 = squareOf(4, 7);

bool isFileLetter(char c) {
    return c >= 'a' && c <= 'h';
}
bool isRankDigit(char c) {
    return c >= '1' && c <= '8';
}

// strncmp stops at the terminator, so a text shorter than the prefix simply fails to match.
bool startsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Only the text is lowered, so the prefix must be given in lower case.
bool startsWithIgnoringCase(const char* text, const char* prefix) {
    for (; *prefix != '\0'; ++text, ++prefix) {
        if (std::tolower(static_cast<unsigned char>(*text)) != *prefix) return false;
    }
    return true;
}

// The board holds kinds without colour, so a king of either side matches.
bool kingStandsOn(const Position& position, Square square) {
    return position.board[square] == King;
}

bool isLongCastlingText(const Position& position, const char* text) {
    return startsWith(text, "0-0-0") || startsWith(text, "o-o-o") || startsWith(text, "O-O-O") ||
           (kingStandsOn(position, e1) && startsWithIgnoringCase(text, "e1c1")) ||
           (kingStandsOn(position, e8) && startsWithIgnoringCase(text, "e8c8"));
}

bool isShortCastlingText(const Position& position, const char* text) {
    return startsWith(text, "0-0") || startsWith(text, "o-o") || startsWith(text, "O-O") ||
           (kingStandsOn(position, e1) && startsWithIgnoringCase(text, "e1g1")) ||
           (kingStandsOn(position, e8) && startsWithIgnoringCase(text, "e8g8"));
}

// Coordinate notation (e2e4, e7e8q, e7e8=q); noMove when the text is not of
// that form.
Move parseCoordinateMove(const Position& position, const char* text) {
    // The tests run left to right and stop at the first failure, so a short text is never read
    // past its terminator.
    if (!isFileLetter(text[0]) || !isRankDigit(text[1]) || !isFileLetter(text[2]) ||
        !isRankDigit(text[3]))
        return noMove;
    PieceType promotion = Empty;
    const char fifth = text[4];
    if (std::isalpha(static_cast<unsigned char>(fifth))) {
        promotion = pieceTypeOfLetter(fifth);
        if (promotion == Empty) return noMove;
    } else if (fifth == '=') {
        promotion = pieceTypeOfLetter(text[5]);
    }
    const Square from = squareOf(text[0] - 'a', text[1] - '1');
    const Square to = squareOf(text[2] - 'a', text[3] - '1');
    // The kind comes from the from-square and nothing is tested for legality, so callers must
    // validate the result, for example with isLegalMove.
    return makeMoveValue(from, to, position.board[from], promotion);
}

// Standard algebraic notation, read from the end of the text backwards.
Move parseAlgebraicMove(Position& position, const char* text) {
    // The target stands last in this notation, so the optional parts before it are easiest to
    // settle backwards. Nbd2 yields rank 2, file d, from-file b, then the piece letter N.
    int end = static_cast<int>(std::strlen(text));
    while (end > 0 && (text[end - 1] == '#' || text[end - 1] == '+')) --end;
    if (end == 0) return noMove;

    PieceType promotion = Empty;
    if (end >= 2 && text[end - 2] == '=') {
        promotion = pieceTypeOfLetter(text[end - 1]);
        if (promotion == Empty) return noMove;
        end -= 2;
    }

    int at = end - 1;
    if (at < 0) return noMove;
    int toRank = -1;  // -1: not named, which only a pawn capture may omit
    bool pawnOnly = false;
    if (std::isdigit(static_cast<unsigned char>(text[at]))) {
        if (!isRankDigit(text[at])) return noMove;
        toRank = text[at] - '1';
        --at;
    } else {
        pawnOnly = true;
    }

    if (at < 0 || !isFileLetter(text[at])) return noMove;
    const int toFile = text[at] - 'a';

    MoveList moves = nullptr;
    // legalMoves leaves no end marker after the moves it keeps, so the loops below must stop at
    // its returned count.
    Move legal[MoveListSlots + 1];
    moves = legal;
    if (at == 0) {
        // A pawn push: e4, e8=Q.
        if (toRank < 0) return noMove;
        const Square to = squareOf(toFile, toRank);
        if (position.board[to] != Empty) return noMove;
        const int count = legalMoves(position, moves);
        for (int i = 0; i < count; ++i) {
            if (movingKind(moves[i]) == Pawn && moveTo(moves[i]) == to &&
                movePromotion(moves[i]) == promotion)
                return moves[i];
        }
        return noMove;
    }
    --at;

    if (text[at] == 'x' || text[at] == 'X') {
        if (toRank < 0) return noMove;
        const Square to = squareOf(toFile, toRank);
        // A capture onto an empty square can only be en passant, so a piece letter in front is
        // refused later.
        if (position.board[to] == Empty) {
            if (to != position.epSquare) return noMove;
            pawnOnly = true;
        }
        --at;
        if (at < 0) return noMove;
    }

    int fromRank = -1;
    int fromFile = -1;
    if (at > 0 && isRankDigit(text[at])) {
        fromRank = text[at] - '1';
        --at;
    }
    // Only lower-case letters count as files: bc4 is a move of the b-pawn, while Bc4 leaves the B
    // to be read as the piece.
    if (at >= 0 && isFileLetter(text[at])) {
        fromFile = text[at] - 'a';
        --at;
    }

    PieceType piece = Pawn;
    // Here at is -1 when the text is used up (a pawn move), 0 when one piece letter remains, and
    // higher when unread characters make the text invalid.
    if (at == 0) {
        if (pawnOnly) return noMove;
        piece = pieceTypeOfLetter(text[0]);
        if (piece == Empty) return noMove;
    } else if (at > 0) {
        return noMove;
    }

    // Matching against legal moves means a pinned second knight does not make Nd2 ambiguous. A
    // pawn reaching the last rank without a named promotion matches nothing.
    const int count = legalMoves(position, moves);
    Move found = noMove;
    for (int i = 0; i < count; ++i) {
        const Move move = moves[i];
        const Square to = moveTo(move);
        const Square from = moveFrom(move);
        if (fileOf(to) != toFile || (toRank >= 0 && rankOf(to) != toRank)) continue;
        if ((fromRank >= 0 && rankOf(from) != fromRank) ||
            (fromFile >= 0 && fileOf(from) != fromFile))
            continue;
        if (movePromotion(move) != promotion || movingKind(move) != piece) continue;
        // A text without a target rank, such as ed, can fit captures on two ranks and is then
        // refused too.
        if (found != noMove) return noMove;  // ambiguous
        found = move;
    }
    return found;
}

}  // namespace

// Castling words and coordinates come back unchecked, whereas algebraic text yields only a legal
// move or noMove.
Move parseMove(Position& position, const char* text) {
    if (startsWith(text, "null")) return NullMove;
    const bool whiteToMove = position.sideToMove == White;
    // Long castling must be tested first because 0-0 is also a prefix of 0-0-0. In 0x61020 the low
    // byte 0x20 = 32 is e1 and the next, 0x10 = 16, is c1.
    if (isLongCastlingText(position, text)) return whiteToMove ? 0x61020u : 0x61727u;
    if (isShortCastlingText(position, text)) return whiteToMove ? 0x63020u : 0x63727u;
    const Move coordinate = parseCoordinateMove(position, text);
    if (coordinate != noMove) return coordinate;
    return parseAlgebraicMove(position, text);
}

// The buffer needs at least six characters: four for the squares, one for a promotion letter and
// the terminator.
void formatMove(Move move, char* buffer) {
    if (move == NullMove) {
        std::memcpy(buffer, "null", 5);
        return;
    }
    const Square from = moveFrom(move);
    const Square to = moveTo(move);
    // Squares count up the ranks file by file: 39 gives 39 / 8 = 4 (e) and 39 % 8 = 7 (8), so e8.
    buffer[0] = static_cast<char>('a' + from / 8);
    buffer[1] = static_cast<char>('1' + from % 8);
    buffer[2] = static_cast<char>('a' + to / 8);
    buffer[3] = static_cast<char>('1' + to % 8);
    // Promotion letters by piece kind: rook 2, knight 3, bishop 4, queen 5.
    static const char promotionLetter[8] = {0, 0, 'R', 'N', 'B', 'Q', 0, 0};
    int length = 4;
    if (const char letter = promotionLetter[movePromotion(move)]) buffer[length++] = letter;
    buffer[length] = '\0';
}
