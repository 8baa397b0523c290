// The "position" command: the start position from "startpos" or "fen" and
// the "moves" that follow.
#include "uci/position_command.h"

#include <vector>

#include "board/fen.h"
#include "board/move_generation.h"
#include "board/move_notation.h"
#include "text/text_words.h"

namespace {

bool isFileLetter(char c) {
    return c >= 'a' && c <= 'h';
}

bool isRankDigit(char c) {
    return c >= '1' && c <= '8';
}

// The FEN parts after "fen" at index i (the placement): the side to move only
// when it is "w" or "b", then the castling field only when it starts with
// one of "KQkq-", then the en-passant field only when it looks like a square
// of the third or sixth rank. Returns the index after the last part taken.
size_t takeFenParts(const std::vector<std::string>& words, size_t i, std::string& fen) {
    if (i >= words.size()) return i;
    fen = words[i++];
    if (i >= words.size() || (words[i] != "w" && words[i] != "b")) return i;
    fen += " " + words[i++];
    if (i >= words.size() || std::string("KQkq-").find(words[i][0]) == std::string::npos) {
        return i;
    }
    fen += " " + words[i++];
    if (i < words.size() && words[i].size() >= 2 && isFileLetter(words[i][0]) &&
        (words[i][1] == '3' || words[i][1] == '6')) {
        fen += " " + words[i++];
    }
    return i;
}

// Coordinate notation exactly: origin, destination, and a promotion letter.
bool isCoordinateText(const std::string& text) {
    if (text.size() != 4 && text.size() != 5) return false;
    if (!isFileLetter(text[0]) || !isRankDigit(text[1]) || !isFileLetter(text[2]) ||
        !isRankDigit(text[3]))
        return false;
    return text.size() == 4 || std::string("nbrq").find(text[4]) != std::string::npos;
}

// The legal move the text names in coordinate notation, read on the board;
// false for anything else (the reader of engine moves would take many more
// texts, and some of them, such as 0000, as a different move).
bool readInterfaceMove(const AdapterBoard& board, const std::string& text, MoveRecord& move) {
    if (!isCoordinateText(text)) return false;
    move = readMoveText(board, text);
    if (move.status != MoveTextRead) return false;
    // A promotion written without its piece is taken as a queen's.
    const std::string written = writeCoordinate(move);
    return written == text || (text.size() == 4 && written == text + "q");
}

}  // namespace

std::string readPositionCommand(const std::string& line, GameTrack& game) {
    const std::vector<std::string> words = splitWords(line);
    game.reset();
    int moveCount = 0;
    size_t i = 1;
    while (i < words.size()) {
        const std::string& word = words[i];
        if (word == "startpos") {
            readFen(game.start, InitialFen);
            ++i;
        } else if (word == "fen") {
            std::string fen;
            i = takeFenParts(words, i + 1, fen);
            readFen(game.start, fen);
        } else if (word == "moves") {
            AdapterBoard board;
            board.copy(game.start);
            for (++i; i < words.size() && moveCount < GameTrackCapacity; ++i) {
                MoveRecord move;
                if (!readInterfaceMove(board, words[i], move) || !applyBoardMove(board, move)) {
                    return words[i];
                }
                game.moves[moveCount++] = move;
            }
            break;
        } else {
            ++i;
        }
    }
    return "";
}
