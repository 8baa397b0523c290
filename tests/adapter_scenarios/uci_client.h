// A UCI interface for the scenario tests: it runs relayo with an xboard
// engine behind it, keeps the game on its own board, and checks every
// answer the way an interface relies on it: a legal "bestmove" in the
// position asked, in time, and "info" lines of that search only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/adapter_board.h"
#include "child_process.h"

using Lines = std::vector<std::string>;

// The game as the interface keeps it: a start position and the moves played.
class InterfaceGame {
  public:
    explicit InterfaceGame(const std::string& fen = "");
    std::string positionCommand() const;
    // True when the text is a legal move in coordinate notation here.
    bool isLegal(const std::string& text) const;
    bool play(const std::string& text);
    // True when every move of the variation is legal in turn from here.
    bool legalVariation(const std::vector<std::string>& moves) const;
    // The first legal move in a fixed order ("" when there is none).
    std::string anyMove() const;
    bool over() const { return anyMove().empty(); }
    size_t plies() const { return moves_.size(); }

  private:
    std::string fen_;
    AdapterBoard board_;
    Lines moves_;
};

// What one search gave.
struct SearchAnswer {
    std::string move;    // "" when none came in time
    std::string ponder;  // "" when none
    Lines info;          // the info lines before it
};

// The deepest "info depth" among the lines (0 when none has one).
int deepestDepth(const Lines& info);

class UciClient {
  public:
    // Starts relayo on the engine command; false when the engine never
    // answered its start-up (the first "isready").
    bool start(const std::string& engineCommand, const std::vector<std::string>& options);
    // Starts relayo and asks "uci" only, as an interface that never sends
    // "isready" does; false when "uciok" never came.
    bool launch(const std::string& engineCommand, const std::vector<std::string>& options);
    ~UciClient();

    void send(const std::string& line);
    // Every line until one that starts with prefix (bounded); each line is
    // checked to be UCI.
    std::optional<std::string> waitFor(const std::string& prefix, int timeoutMs,
                                       Lines* seen = nullptr);
    // "isready" answered by "readyok" with nothing else in between.
    void ready();

    // Sends "position" and "go ...", waits at most timeoutMs for the
    // answer and checks it against the game (the position searched).
    SearchAnswer search(const InterfaceGame& game, const std::string& goArguments, int timeoutMs);
    // Sends "position" and "go ..." and no more.
    void startSearch(const InterfaceGame& game, const std::string& goArguments);
    // Waits for the answer of the search started and checks it against game.
    SearchAnswer answer(const InterfaceGame& game, int timeoutMs);
    // The engine's answer if it comes within thinkMs; otherwise "stop" and
    // the answer to it.
    SearchAnswer answerOrStop(const InterfaceGame& game, int thinkMs, int stopAnswerMs);
    // The lines that arrive in the next quietMs, each checked against game
    // (no bestmove allowed).
    Lines quietFor(int quietMs, const InterfaceGame& game);
    // Reads the lines of a running search, each checked against game (no
    // bestmove allowed), until the words of an "info" line satisfy the
    // predicate; false when none did within timeoutMs.
    bool infoUntil(const InterfaceGame& game, const std::function<bool(const Lines&)>& match,
                   int timeoutMs);

    // True once the engine has declared a feature (bounded): an engine that
    // has not by then hangs in its own start-up.
    bool engineSpoke() const;
    // True once relayo's log holds the text, false when timeoutMs pass first.
    bool logShows(const std::string& text, int timeoutMs = 0) const;

    void quit();
    const std::string& directory() const { return directory_; }

  private:
    void checkInfo(const std::string& line, const InterfaceGame& game);
    SearchAnswer checkAnswer(const InterfaceGame& game, const Lines& seen);

    std::string directory_;
    std::unique_ptr<ChildProcess> relayo_;
};
