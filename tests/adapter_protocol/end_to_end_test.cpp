// A whole UCI session through the adapter with the real engine behind it:
// every "bestmove" must be a legal move of the interface's position, and
// both programs must end after "quit".
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/move_generation.h"
#include "board/move_notation.h"
#include "relayo_session.h"

namespace {

using Lines = std::vector<std::string>;

// The engine may think for a while at a generous clock; the waits stay bounded.
constexpr int SearchTimeoutMs = 60000;

// The process ids whose parent is the given process.
std::vector<pid_t> childrenOf(pid_t parent) {
    std::vector<pid_t> children;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return children;
    while (dirent* entry = readdir(proc)) {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0) continue;
        std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // Fields after the command name in parentheses: state, parent id.
        const size_t close = text.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(text.substr(close + 1));
        std::string state;
        pid_t ppid = 0;
        fields >> state >> ppid;
        if (ppid == parent) children.push_back(pid);
    }
    closedir(proc);
    return children;
}

// A process has ended when it is gone or only a zombie is left of it.
bool processEnded(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    if (!stat) return true;
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

// The interface's game on the adapter's own board, to check the answers.
class InterfaceGame {
  public:
    InterfaceGame() { readFen(board_, InitialFen); }

    std::string positionCommand() const {
        std::string command = "position startpos";
        if (!moves_.empty()) command += " moves";
        for (const std::string& move : moves_) command += " " + move;
        return command;
    }

    // True when the text is a legal move in coordinate notation; it is played.
    bool play(const std::string& text) {
        if (!isLegal(text)) return false;
        MoveRecord move = readMoveText(board_, text);
        applyBoardMove(board_, move);
        moves_.push_back(text);
        return true;
    }

    // True when the text is a legal move of the position in coordinate notation.
    bool isLegal(const std::string& text) const {
        AdapterBoard board(board_);
        MoveRecord move = readMoveText(board, text);
        return move.status == MoveTextRead && writeCoordinate(move) == text &&
               applyBoardMove(board, move);
    }

    // Plays the first legal move of the position (the opponent's reply).
    std::string playAnyReply() {
        MoveList legal;
        generateLegalMoves(board_, legal);
        if (legal.count == 0) return "";
        const std::string text = writeCoordinate(legal.moves[0]);
        play(text);
        return text;
    }

  private:
    AdapterBoard board_;
    Lines moves_;
};

// "bestmove <move> [ponder <move>]": the move, and the ponder move or "".
std::pair<std::string, std::string> splitBestmove(const std::string& line) {
    std::istringstream words(line);
    std::string keyword, move, ponderWord, ponder;
    words >> keyword >> move >> ponderWord >> ponder;
    return {move, ponderWord == "ponder" ? ponder : ""};
}

// Plays the answer's move; a ponder move it names must be a legal reply,
// and is handed back ("" when there is none).
void playBestmove(InterfaceGame& game, const std::string& line, const char* when,
                  std::string* ponderMove = nullptr) {
    const auto [move, ponder] = splitBestmove(line);
    ASSERT_TRUE(game.play(move)) << "illegal bestmove " << when << ": " << line;
    if (!ponder.empty()) {
        EXPECT_TRUE(game.isLegal(ponder)) << "illegal ponder move: " << line;
    }
    if (ponderMove != nullptr) *ponderMove = ponder;
}

TEST(EndToEndTest, UciSessionWithTheRealEngine) {
#ifndef TARNWICK_PATH
    GTEST_SKIP() << "the engine is not part of this build";
#else
    if (!std::filesystem::exists(TARNWICK_PATH)) GTEST_SKIP() << "the engine is not built";
    RelayoSession session;
    session.launch(TARNWICK_PATH, {"InitTime=2"});

    session.send("uci");
    session.expect("uciok");
    session.ready();
    const pid_t adapterPid = session.adapter().pid();
    const std::vector<pid_t> engines = childrenOf(adapterPid);
    ASSERT_EQ(engines.size(), 1u) << "the adapter should run exactly one engine";

    InterfaceGame game;
    ASSERT_TRUE(game.play("e2e4"));
    ASSERT_TRUE(game.play("e7e5"));

    // A search on the clock.
    session.send(game.positionCommand());
    session.send("go wtime 20000 btime 20000 winc 100 binc 100");
    std::string ponder;
    ASSERT_NO_FATAL_FAILURE(
        playBestmove(game, session.expect("bestmove", SearchTimeoutMs), "on the clock", &ponder));

    // Pondering on the announced move (or any reply), then the ponder hit.
    if (ponder.empty() || !game.play(ponder)) ponder = game.playAnyReply();
    ASSERT_FALSE(ponder.empty());
    session.send(game.positionCommand());
    session.send("go ponder wtime 19000 btime 19000 winc 100 binc 100");
    session.expect("info depth 1");
    session.send("ponderhit");
    ASSERT_NO_FATAL_FAILURE(
        playBestmove(game, session.expect("bestmove", SearchTimeoutMs), "after ponderhit"));

    // A long search cut short by "stop".
    game.playAnyReply();
    session.send(game.positionCommand());
    session.send("go wtime 600000 btime 600000");
    session.expect("info depth 1");
    session.send("stop");
    ASSERT_NO_FATAL_FAILURE(
        playBestmove(game, session.expect("bestmove", SearchTimeoutMs), "after stop"));

    // Analysis until "stop".
    game.playAnyReply();
    session.send(game.positionCommand());
    session.send("go infinite");
    session.expect("info depth 1");
    session.expect("info depth", SearchTimeoutMs);  // the engine's first thinking line
    session.send("stop");
    ASSERT_NO_FATAL_FAILURE(
        playBestmove(game, session.expect("bestmove", SearchTimeoutMs), "after analysis"));

    session.quitAndWait();
    const long long deadline = steadyMs() + ReplyTimeoutMs;
    while (!processEnded(engines[0]) && steadyMs() < deadline) {
        // Bounded by the deadline; the pause keeps the loop from spinning.
        usleep(10000);
    }
    EXPECT_TRUE(processEnded(engines[0])) << "the engine is still running";
#endif
}

// The requests in which interfaces differ, with the real engine: the first
// timed search after start-up (the engine sets up a new table meanwhile),
// a search without a clock after one on a short clock, a depth limit and
// then a clock, a node count. Each gets a searched answer from the engine
// itself, never the adapter's own.
TEST(EndToEndTest, RequestsInterfacesDifferInWithTheRealEngine) {
#ifndef TARNWICK_PATH
    GTEST_SKIP() << "the engine is not part of this build";
#else
    if (!std::filesystem::exists(TARNWICK_PATH)) GTEST_SKIP() << "the engine is not built";
    RelayoSession session;
    session.launch(TARNWICK_PATH, {"HashCommand=hash %i", "Hash=64", "Logfile=true"});
    session.ready();

    session.send("position startpos");
    session.send("go movetime 100");
    InterfaceGame start;
    ASSERT_NO_FATAL_FAILURE(
        playBestmove(start, session.expect("bestmove", SearchTimeoutMs), "first movetime"));

    // Mate in two (Kb6 or Kc7), after a search on a 50 ms clock.
    session.send("position fen k7/8/2K5/8/8/8/8/7R w - - 0 1");
    session.send("go wtime 50 btime 50");
    session.expect("bestmove", SearchTimeoutMs);
    session.send("go mate 3");
    const std::string mate = splitBestmove(session.expect("bestmove", SearchTimeoutMs)).first;
    EXPECT_TRUE(mate == "c6b6" || mate == "c6c7") << mate;

    // A depth limit, then the clock: the engine searches deeper than the
    // limit on its clock (half a second a move, time enough for the eighth
    // iteration, where its thinking lines begin, even in a slow build), and
    // answers within it.
    session.send("position startpos moves e2e4 e7e5");
    session.send("go depth 2");
    session.expect("bestmove", SearchTimeoutMs);
    session.send("go wtime 30000 btime 30000");
    const Lines timed = session.linesUntil("bestmove", SearchTimeoutMs);
    bool deeper = false;
    for (const std::string& line : timed) deeper = deeper || line.rfind("info depth 8 ", 0) == 0;
    EXPECT_TRUE(deeper) << "no search beyond the old depth limit";

    // A node count: the engine counts it as its time, and stops at its
    // first look at the clock past the count (it looks every 20001 nodes).
    session.send("go nodes 20000");
    long long mostNodes = 0;
    for (const std::string& line : session.linesUntil("bestmove", SearchTimeoutMs)) {
        std::istringstream words(line);
        for (std::string word; words >> word;) {
            if (word == "nodes") words >> mostNodes;
        }
    }
    EXPECT_LE(mostNodes, 20000 + 20001) << "the node count did not bound the search";

    session.quitAndWait();
    std::ifstream log(session.directory() + "/Relayo.log");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("the adapter answers"), std::string::npos)
        << "an answer came from the adapter, not from the engine";
#endif
}

}  // namespace
