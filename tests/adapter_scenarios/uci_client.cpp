// The scenario tests' UCI interface.
#include "uci_client.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "board/fen.h"
#include "board/move_generation.h"
#include "board/move_notation.h"
#include "file_wait.h"
#include "text/text_words.h"

namespace {

// Searching backwards from index 0 can only match at index 0, so a long line is not scanned and an
// empty prefix fits any text.
bool startsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

// The lines a UCI engine may write.
bool isUciLine(const std::string& line) {
    // The blank inside "bestmove ", "id " and "option " is part of the test: a bare "bestmove"
    // ends a wait for that prefix but is not accepted as a UCI line here.
    for (const char* prefix : {"info", "bestmove ", "id ", "option ", "uciok", "readyok"}) {
        if (startsWith(line, prefix)) return true;
    }
    return false;
}

// The adapter's start-up dialogue waits for the engine's features; an engine
// that never gets there has not answered in this time.
constexpr int StartTimeoutMs = 20000;
// Every engine of the suite declares its features within a second or two.
constexpr int FeatureTimeoutMs = 6000;

}  // namespace

// An empty fen stays empty in fen_, which later selects "startpos", while the board itself is set
// up from InitialFen.
InterfaceGame::InterfaceGame(const std::string& fen) : fen_(fen) {
    readFen(board_, fen.empty() ? InitialFen : fen);
}

// Gives the whole game from its start position, not just the last move. After e2e4 and e7e5 from
// the normal start it is "position startpos moves e2e4 e7e5"; with no moves the word "moves" is
// left out.
std::string InterfaceGame::positionCommand() const {
    std::string command = fen_.empty() ? "position startpos" : "position fen " + fen_;
    if (!moves_.empty()) command += " moves";
    for (const std::string& move : moves_) command += " " + move;
    return command;
}

// Tries the move on a copy, so asking never changes the game. Writing the move back must give the
// same text, which refuses a move that can be read but is spelled in another way. The move is
// applied last, only once it has been read.
bool InterfaceGame::isLegal(const std::string& text) const {
    AdapterBoard board(board_);
    MoveRecord move = readMoveText(board, text);
    return move.status == MoveTextRead && writeCoordinate(move) == text &&
           applyBoardMove(board, move);
}

// A refused move leaves both the board and the move list as they were. The two must change
// together, since positionCommand sends the list while legality is judged on the board.
bool InterfaceGame::play(const std::string& text) {
    if (!isLegal(text)) return false;
    MoveRecord move = readMoveText(board_, text);
    applyBoardMove(board_, move);
    moves_.push_back(text);
    return true;
}

// Each move is judged in the position the earlier ones lead to, on a copy of the game. An empty
// variation counts as legal.
bool InterfaceGame::legalVariation(const std::vector<std::string>& moves) const {
    InterfaceGame line(*this);
    for (const std::string& move : moves) {
        if (!line.play(move)) return false;
    }
    return true;
}

std::string InterfaceGame::anyMove() const {
    MoveList legal;
    generateLegalMoves(board_, legal);
    // over() takes the empty string as the end of the game, so mate and stalemate look alike here.
    return legal.count == 0 ? "" : writeCoordinate(legal.moves[0]);
}

int deepestDepth(const Lines& info) {
    int deepest = 0;
    for (const std::string& line : info) {
        const std::vector<std::string> words = splitWords(line);
        // Whole words are compared, so "info depth 12 seldepth 18" gives 12. The bound leaves room
        // for the number after "depth".
        for (size_t i = 1; i + 1 < words.size(); ++i) {
            if (words[i] == "depth") deepest = std::max(deepest, std::atoi(words[i + 1].c_str()));
        }
    }
    return deepest;
}

bool UciClient::launch(const std::string& engineCommand, const std::vector<std::string>& options) {
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/relayo-scenario-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) return false;
    directory_ = made;
    std::ofstream config(directory_ + "/Relayo.eng");
    config << "[OPTIONS]\nProgram=" << engineCommand << "\nLogfile=true\n";
    for (const std::string& option : options) config << option << "\n";
    // Closing flushes the file, which has to be complete before the child process starts in this
    // directory.
    config.close();
    relayo_ = std::make_unique<ChildProcess>(std::vector<std::string>{RELAYO_PATH}, directory_);
    send("uci");
    return waitFor("uciok", StartTimeoutMs).has_value();
}

bool UciClient::start(const std::string& engineCommand, const std::vector<std::string>& options) {
    if (!launch(engineCommand, options)) return false;
    send("isready");
    // Waits on the process directly, so the lines before "readyok" are not checked to be UCI as
    // waitFor would do.
    if (!relayo_->waitForPrefix("readyok", StartTimeoutMs)) return false;
    // The adapter goes on after InitTime whether or not the engine spoke.
    return engineSpoke();
}

bool UciClient::engineSpoke() const {
    // Read from the log, not from relayo's output, so it depends on the "Logfile=true" that launch
    // writes.
    return logShows(" S> feature ", FeatureTimeoutMs);
}

// A child still running first gets its input closed and ten seconds to end, then is killed. The
// process object goes before the directory it ran in. After a failed test the directory stays, so
// its log can be read.
UciClient::~UciClient() {
    if (relayo_ && !relayo_->waitExit(0)) {
        relayo_->closeInput();
        if (!relayo_->waitExit(10000)) relayo_->kill();
    }
    relayo_.reset();
    std::error_code ignored;
    if (!directory_.empty() && !::testing::Test::HasFailure())
        std::filesystem::remove_all(directory_, ignored);
}

void UciClient::send(const std::string& line) {
    // A failed ASSERT leaves only this method; the caller carries on with its next step. Needs a
    // relayo_ made by launch.
    ASSERT_TRUE(relayo_->send(line)) << line;
}

std::optional<std::string> UciClient::waitFor(const std::string& prefix, int timeoutMs,
                                              Lines* seen) {
    Lines lines;
    const bool found = relayo_->waitForPrefix(prefix, timeoutMs, &lines);
    for (const std::string& line : lines) {
        EXPECT_TRUE(isUciLine(line)) << "not a UCI line: " << line;
    }
    // Replaces what the caller's list held, and is filled on a timeout too.
    if (seen != nullptr) *seen = lines;
    if (!found) return std::nullopt;
    return lines.back();
}

void UciClient::ready() {
    send("isready");
    Lines seen;
    EXPECT_TRUE(waitFor("readyok", 10000, &seen)) << "no readyok";
    // Between searches only reports (a result) may come.
    for (size_t i = 0; i + 1 < seen.size(); ++i) {
        EXPECT_TRUE(startsWith(seen[i], "info string")) << "between searches: " << seen[i];
    }
}

void UciClient::checkInfo(const std::string& line, const InterfaceGame& game) {
    // The rest of such a line is free text, where a word like "pv" is no field.
    if (startsWith(line, "info string")) return;
    const std::vector<std::string> parts = splitWords(line);
    for (size_t i = 1; i < parts.size(); ++i) {
        if (parts[i] == "score") {
            // Both the kind and the value must follow: "info score cp 35" has four words and
            // passes with i = 1, "info score cp" has three and fails. The ASSERT returns before
            // parts[i + 1] is read.
            ASSERT_LT(i + 2, parts.size()) << line;
            EXPECT_TRUE(parts[i + 1] == "cp" || parts[i + 1] == "mate") << line;
        }
        if (parts[i] == "pv") {
            // The variation takes all words to the end of the line, hence the break: a field
            // written after it would be read as a move and fail.
            const std::vector<std::string> pv(parts.begin() + static_cast<long>(i) + 1,
                                              parts.end());
            EXPECT_TRUE(game.legalVariation(pv)) << "variation of another position: " << line
                                                 << "\nposition: " << game.positionCommand();
            break;
        }
    }
}

void UciClient::startSearch(const InterfaceGame& game, const std::string& goArguments) {
    send(game.positionCommand());
    send("go " + goArguments);
}

SearchAnswer UciClient::answer(const InterfaceGame& game, int timeoutMs) {
    Lines seen;
    const std::optional<std::string> line = waitFor("bestmove", timeoutMs, &seen);
    EXPECT_TRUE(line.has_value()) << "no bestmove within " << timeoutMs
                                  << " ms for: " << game.positionCommand();
    // The failure is already recorded; the empty move tells the caller that no answer came.
    if (!line) return {};
    return checkAnswer(game, seen);
}

// Needs a non-empty list whose last line is the bestmove; the lines before it are taken as the
// search's info.
SearchAnswer UciClient::checkAnswer(const InterfaceGame& game, const Lines& seen) {
    SearchAnswer result;
    for (size_t i = 0; i + 1 < seen.size(); ++i) {
        // Lines gathered by answerOrStop before its "stop" did not pass through waitFor, so this
        // is where they are checked.
        EXPECT_TRUE(isUciLine(seen[i])) << "not a UCI line: " << seen[i];
        checkInfo(seen[i], game);
        result.info.push_back(seen[i]);
    }
    const std::string& line = seen.back();
    const std::vector<std::string> parts = splitWords(line);
    result.move = parts.size() >= 2 ? parts[1] : "";
    EXPECT_TRUE(game.isLegal(result.move))
        << "illegal bestmove: " << line << "\nposition: " << game.positionCommand();
    if (parts.size() >= 4 && parts[2] == "ponder") {
        result.ponder = parts[3];
        // The ponder move is the reply to the bestmove, so it is judged one ply later, on a copy
        // that leaves the caller's game alone.
        InterfaceGame after(game);
        after.play(result.move);
        EXPECT_TRUE(after.isLegal(result.ponder)) << "illegal ponder move: " << line;
    }
    return result;
}

SearchAnswer UciClient::answerOrStop(const InterfaceGame& game, int thinkMs, int stopAnswerMs) {
    Lines early;
    if (relayo_->waitForPrefix("bestmove", thinkMs, &early)) {
        // The engine moved before the interface stopped it: its answer.
        return checkAnswer(game, early);
    }
    send("stop");
    Lines seen;
    const std::optional<std::string> line = waitFor("bestmove", stopAnswerMs, &seen);
    EXPECT_TRUE(line.has_value()) << "no bestmove after stop for: " << game.positionCommand();
    // Puts the lines from before the stop in front, so the whole search is checked in order with
    // the bestmove still last.
    early.insert(early.end(), seen.begin(), seen.end());
    if (!line) return {};
    return checkAnswer(game, early);
}

SearchAnswer UciClient::search(const InterfaceGame& game, const std::string& goArguments,
                               int timeoutMs) {
    startSearch(game, goArguments);
    return answer(game, timeoutMs);
}

Lines UciClient::quietFor(int quietMs, const InterfaceGame& game) {
    Lines lines;
    // One deadline covers the whole period and each read gets only the time left, so a steady
    // stream of lines cannot prolong it.
    const long long deadline = steadyMs() + quietMs;
    for (long long now = steadyMs(); now < deadline; now = steadyMs()) {
        std::optional<std::string> line = relayo_->readLine(static_cast<int>(deadline - now));
        if (line) lines.push_back(*line);
    }
    for (const std::string& line : lines) {
        EXPECT_TRUE(isUciLine(line)) << "not a UCI line: " << line;
        EXPECT_FALSE(startsWith(line, "bestmove")) << "unasked bestmove: " << line;
        if (startsWith(line, "info")) checkInfo(line, game);
    }
    return lines;
}

bool UciClient::infoUntil(const InterfaceGame& game, const std::function<bool(const Lines&)>& match,
                          int timeoutMs) {
    const long long deadline = steadyMs() + timeoutMs;
    for (long long now = steadyMs(); now < deadline; now = steadyMs()) {
        const std::optional<std::string> line = relayo_->readLine(static_cast<int>(deadline - now));
        // No line can mean that time ran out or that the output ended; only the second gives up
        // before the deadline.
        if (!line && relayo_->outputClosed()) return false;
        if (!line) continue;
        EXPECT_TRUE(isUciLine(*line)) << "not a UCI line: " << *line;
        if (startsWith(*line, "bestmove")) {
            ADD_FAILURE() << "unasked bestmove: " << *line
                          << "\nposition: " << game.positionCommand();
            return false;
        }
        EXPECT_NE(*line, "readyok") << "a readyok nobody asked for";
        if (!startsWith(*line, "info")) continue;
        checkInfo(*line, game);
        // Returns at the first match and leaves later lines unread, so answer() can still collect
        // the bestmove of the same search.
        if (match(splitWords(*line))) return true;
    }
    return false;
}

bool UciClient::logShows(const std::string& text, int timeoutMs) const {
    return waitForFileText(directory_ + "/Relayo.log", text, timeoutMs);
}

void UciClient::quit() {
    send("quit");
    const std::optional<int> status = relayo_->waitExit(15000);
    EXPECT_TRUE(status.has_value()) << "relayo did not end after quit";
    // The EXPECT above does not stop the method, so the status is read only when there is one.
    if (status) {
        EXPECT_EQ(*status, 0);
    }
}
