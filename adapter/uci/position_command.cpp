// The "position" command: rebuilds guiGame from "startpos" or "fen" and the
// "moves" that follow. Moves that cannot be read, are ambiguous or are not
// legal are skipped; the following moves are read from the board without them.
#include "uci/position_command.h"

#include <vector>

#include "board/fen.h"
#include "board/game_track.h"
#include "board/move_generation.h"
#include "board/move_notation.h"
#include "config/text_words.h"

namespace {

bool isFileLetter(char c) {
    return c >= 'a' && c <= 'h';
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

}  // namespace

void handlePositionCommand(const std::string& line) {
    const std::vector<std::string> words = splitWords(line);
    // The new game is built aside and then stored, so that the other threads
    // never see it half-built.
    static GameTrack game;
    game.reset();
    AdapterBoard board;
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
            board.copy(game.start);
            for (++i; i < words.size(); ++i) {
                if (moveCount >= GameTrackCapacity) continue;
                MoveRecord move = readMoveText(board, words[i]);
                if (move.status != MoveTextRead) continue;
                if (!applyBoardMove(board, move)) continue;
                game.moves[moveCount++] = move;
            }
        } else {
            ++i;
        }
    }

    std::lock_guard<std::recursive_mutex> lock(gameRecordsLock);
    guiGame.start.copy(game.start);
    for (int n = 0; n < GameTrackCapacity; ++n) guiGame.moves[n] = game.moves[n];
}
