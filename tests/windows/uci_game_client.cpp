// A UCI interface for one game: starts the adapter with the command given
// on its command line, checks the start of the dialogue, then lets the
// adapter's engine play White at a fixed depth against the first legal move
// of every Black position, until the game ends by the rules. Every answer is
// checked on the adapter's own board (a second reading, independent of the
// engine's). Prints the game and its end; exit status 0 when the game was
// played to its end and both sides of the dialogue behaved.
//
//   uci_game_client [--depth N] [--max-plies N] [--timeout-ms N] -- COMMAND...
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/move_generation.h"
#include "board/move_notation.h"
#include "child_process.h"

namespace {

struct Settings {
    int depth = 3;
    int maxPlies = 300;
    int timeoutMs = 60000;
    std::vector<std::string> command;
};

bool parseArguments(int argc, char** argv, Settings& settings) {
    int i = 1;
    for (; i < argc && std::string(argv[i]) != "--"; i += 2) {
        if (i + 1 >= argc) return false;
        const std::string name = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (name == "--depth") {
            settings.depth = value;
        } else if (name == "--max-plies") {
            settings.maxPlies = value;
        } else if (name == "--timeout-ms") {
            settings.timeoutMs = value;
        } else {
            return false;
        }
    }
    for (++i; i < argc; ++i) settings.command.push_back(argv[i]);
    return !settings.command.empty();
}

// The position part of a FEN (placement, side, castling, en passant): equal
// for repeated positions.
std::string positionKey(const AdapterBoard& board) {
    std::istringstream fields(writeFen(board));
    std::string placement, side, castling, enPassant;
    fields >> placement >> side >> castling >> enPassant;
    return placement + " " + side + " " + castling + " " + enPassant;
}

// The adapter board's colour codes: 0 White, 1 Black.
constexpr int WhiteToMove = 0;

class Game {
  public:
    Game() {
        readFen(board_, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
        ++seen_[positionKey(board_)];
    }

    // Plays the move when it is legal coordinate text.
    bool play(const std::string& text) {
        MoveRecord move = readMoveText(board_, text);
        if (move.status != MoveTextRead || writeCoordinate(move) != text) return false;
        if (!applyBoardMove(board_, move)) return false;
        moves_.push_back(text);
        ++seen_[positionKey(board_)];
        return true;
    }

    std::string firstLegalMove() const {
        MoveList legal;
        generateLegalMoves(board_, legal);
        return legal.count == 0 ? std::string() : writeCoordinate(legal.moves[0]);
    }

    // Empty while the game goes on; otherwise how it ended.
    std::string end() const {
        MoveList legal;
        generateLegalMoves(board_, legal);
        if (legal.count == 0) {
            if (!isKingAttacked(board_, board_.sideToMove)) return "1/2-1/2 stalemate";
            return board_.sideToMove == WhiteToMove ? "0-1 checkmate" : "1-0 checkmate";
        }
        if (seen_.at(positionKey(board_)) >= 3) return "1/2-1/2 threefold repetition";
        if (board_.halfMoveClock >= 100) return "1/2-1/2 fifty-move rule";
        return "";
    }

    bool whiteToMove() const { return board_.sideToMove == WhiteToMove; }
    int plies() const { return static_cast<int>(moves_.size()); }

    std::string positionCommand() const {
        std::string command = "position startpos";
        if (!moves_.empty()) command += " moves";
        for (const std::string& move : moves_) command += " " + move;
        return command;
    }

  private:
    AdapterBoard board_;
    std::vector<std::string> moves_;
    std::map<std::string, int> seen_;
};

// Every line read from the adapter goes to standard output, marked, so that
// a failure shows the dialogue.
std::string expect(ChildProcess& adapter, const std::string& prefix, int timeoutMs) {
    std::string found;
    std::vector<std::string> seen;
    const bool ok = adapter.waitFor(
        [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }, timeoutMs, &seen);
    for (const std::string& line : seen) {
        if (line.find('\r') != std::string::npos)
            std::printf("uci game: a line ends in a carriage return: %s\n", line.c_str());
        if (line.rfind("info", 0) != 0) std::printf("< %s\n", line.c_str());
    }
    if (ok && !seen.empty()) found = seen.back();
    if (!ok) std::printf("uci game: no line starting with \"%s\"\n", prefix.c_str());
    return found;
}

bool send(ChildProcess& adapter, const std::string& line) {
    std::printf("> %s\n", line.c_str());
    return adapter.send(line);
}

int playGame(const Settings& settings) {
    ChildProcess adapter(settings.command);
    if (!adapter.started()) {
        std::printf("uci game: could not start the adapter\n");
        return 1;
    }
    send(adapter, "uci");
    if (expect(adapter, "uciok", settings.timeoutMs).empty()) return 1;
    send(adapter, "ucinewgame");
    send(adapter, "isready");
    if (expect(adapter, "readyok", settings.timeoutMs).empty()) return 1;

    Game game;
    std::string ending;
    while ((ending = game.end()).empty()) {
        if (game.plies() >= settings.maxPlies) {
            std::printf("uci game: no end after %d plies\n", game.plies());
            return 1;
        }
        if (!game.whiteToMove()) {
            game.play(game.firstLegalMove());
            continue;
        }
        send(adapter, game.positionCommand());
        send(adapter, "go depth " + std::to_string(settings.depth));
        const std::string answer = expect(adapter, "bestmove", settings.timeoutMs);
        std::istringstream words(answer);
        std::string keyword, move;
        words >> keyword >> move;
        if (answer.empty() || !game.play(move)) {
            std::printf("uci game: not a legal move: \"%s\"\n", answer.c_str());
            return 1;
        }
    }
    std::printf("uci game: %s after %d plies\n", ending.c_str(), game.plies());
    std::printf("uci game: %s\n", game.positionCommand().c_str());

    send(adapter, "quit");
    const auto status = adapter.waitExit(settings.timeoutMs);
    if (!status) {
        std::printf("uci game: the adapter is still running after quit\n");
        adapter.kill();
        return 1;
    }
    if (*status != 0) {
        std::printf("uci game: the adapter ended with status %d\n", *status);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    if (!parseArguments(argc, argv, settings)) {
        std::fprintf(stderr,
                     "usage: %s [--depth N] [--max-plies N] [--timeout-ms N] -- COMMAND...\n",
                     argv[0]);
        return 2;
    }
    const int status = playGame(settings);
    std::fflush(stdout);
    return status;
}
