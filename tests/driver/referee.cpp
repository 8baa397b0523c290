// Self-play referee.
#include "referee.h"

#include "driver/game_end.h"
#include "position/attack_tables.h"
#include "position/make_move.h"
#include "position/move_generation.h"
#include "position/move_text.h"
#include "position/setup.h"

namespace {

// The referee's own board; the engines never see it.
Position board;

// Exact comparison: a line with any other wording or trailing text is not taken as a result.
bool isResultLine(const std::string& line) {
    return line == "1-0 {White Mates}" || line == "0-1 {Black Mates}" || line == "1/2-1/2 {Draw}";
}

// Plays the move named by text on the board if it is legal there.
bool playOnBoard(const std::string& text) {
    // The text is matched by formatting each legal move and comparing, so no parsing of engine
    // output is needed and a promotion must carry the letter formatMove writes. On false the board
    // is unchanged.
    Move moves[MoveListSlots + 1];
    const int count = legalMoves(board, moves);
    for (int i = 0; i < count; ++i) {
        char candidate[8];
        formatMove(moves[i], candidate);
        if (text == candidate) {
            makeMove(board, moves[i]);
            return true;
        }
    }
    return false;
}

// Every line of an engine that breaks the protocol in self-play.
void checkLines(const std::vector<std::string>& lines, const char* who, GameRecord& game) {
    for (const auto& line : lines) {
        // rfind with position 0 can match only at the start of the line, so this is a prefix test.
        if (line.rfind("Illegal", 0) == 0 || line.rfind("tellusererror", 0) == 0)
            game.faults.push_back(std::string(who) + " printed: " + line);
    }
}

}  // namespace

// Starts both engines and sends each its setup once; play() relies on those settings lasting from
// game to game.
Referee::Referee(std::vector<std::string> whiteSetup, std::vector<std::string> blackSetup,
                 int clockMs)
    : clockMs_(clockMs) {
    buildAttackTables();
    // Index 0 is white and 1 is black here, in engines_, remainingMs_ and names, and in
    // board.sideToMove, which play() uses directly as an index.
    std::vector<std::string> setups[2] = {std::move(whiteSetup), std::move(blackSetup)};
    for (int side = 0; side < 2; ++side) {
        engines_[side] = std::make_unique<EngineSession>();
        std::vector<std::string> commands{"xboard", "protover 2"};
        commands.insert(commands.end(), setups[side].begin(), setups[side].end());
        engines_[side]->exchange(commands);
    }
}

void Referee::sendClocks(int side) {
    if (clockMs_ <= 0) return;
    // The protocol counts in centiseconds: 3800 ms is sent as 380, and an overdrawn clock as 0
    // rather than a negative number.
    auto centiseconds = [](long long ms) { return std::to_string(ms > 0 ? ms / 10 : 0); };
    engines_[side]->send("time " + centiseconds(remainingMs_[side]));
    engines_[side]->send("otim " + centiseconds(remainingMs_[1 - side]));
}

// Alternates between the engines: wait for the mover's line, replay it on the board, compare any
// printed result with the board's own verdict, then relay the move. A failed opening, a missing
// move or an illegal one returns early with a fault and an empty result.
GameRecord Referee::play(const std::vector<std::string>& opening, int maxPlies) {
    GameRecord game;
    const char* names[2] = {"white", "black"};
    newGame(board);
    for (auto& engine : engines_) engine->exchange({"new", "force"});
    for (const auto& move : opening) {
        // Checked on the board first, so an illegal opening move never reaches the engines.
        if (!playOnBoard(move)) {
            game.faults.push_back("opening move " + move + " is illegal");
            return game;
        }
        game.moves.push_back(move);
        for (auto& engine : engines_) checkLines(engine->exchange({move}), "an engine", game);
    }

    remainingMs_[0] = remainingMs_[1] = clockMs_;
    bool started[2] = {false, false};
    int mover = board.sideToMove;
    sendClocks(mover);
    long long thinkingSince = steadyMs();
    engines_[mover]->send("go");
    started[mover] = true;
    // The opening counts towards maxPlies: a limit of 120 after two opening moves leaves 118 for
    // the engines.
    while (static_cast<int>(game.moves.size()) < maxPlies) {
        EngineSession& engine = *engines_[mover];
        std::vector<std::string> seen;
        if (!engine.waitForPrefix("move ", &seen)) {
            game.faults.push_back(std::string(names[mover]) + " did not move");
            return game;
        }
        // Charge the mover before anything else is done, so the referee's own checks cost it no
        // time. With 5000 ms left and 1200 ms used, 3800 remain.
        remainingMs_[mover] -= steadyMs() - thinkingSince;
        checkLines(seen, names[mover], game);
        // Skips the five characters of "move ", which relies on the matched line being the last
        // one in seen.
        const std::string move = seen.back().substr(5);
        if (!playOnBoard(move)) {
            game.faults.push_back(std::string(names[mover]) + " played the illegal move " + move);
            return game;
        }
        game.moves.push_back(move);

        Move replies[MoveListSlots + 1];
        const bool noMoveLeft = legalMoves(board, replies) == 0;
        const bool mate = noMoveLeft && sideToMoveInCheck(board);
        std::string expected;
        // The expected text stays empty while the game goes on. Mate is tested second so that it
        // overrides a draw by rule on the same move. Side 0 to move and mated means black has won.
        if (drawByRule(board)) expected = "1/2-1/2 {Draw}";
        if (mate) expected = board.sideToMove == 0 ? "0-1 {Black Mates}" : "1-0 {White Mates}";

        // What the mover printed after its move line: at most its result.
        const std::vector<std::string> after = engine.exchange({});
        checkLines(after, names[mover], game);
        std::string printed;
        for (const auto& line : after) {
            if (isResultLine(line)) printed = line;
        }
        // Catches a missing result, a wrong one and one printed too early, since both strings are
        // empty after an ordinary move.
        if (printed != expected)
            game.faults.push_back(std::string(names[mover]) + " printed \"" + printed +
                                  "\" after " + move + ", expected \"" + expected + "\"");
        // A printed result ends the game even when it was not the expected one; the fault above
        // then records the mismatch.
        if (!printed.empty()) {
            game.result = printed;
            if (mate) {
                // The other engine sees the mate on its own board.
                const auto seenByOther = engines_[1 - mover]->exchange({move});
                bool announced = false;
                for (const auto& line : seenByOther) announced |= line == expected;
                if (!announced)
                    game.faults.push_back(std::string(names[1 - mover]) + " missed the mate");
            }
            return game;
        }
        if (noMoveLeft) {
            game.result = "1/2-1/2 {Stalemate}";
            game.adjudicated = true;
            return game;
        }

        const int other = 1 - mover;
        // Clocks go out before the move because an engine already playing starts to think as soon
        // as the move arrives. Timing starts just before that send.
        sendClocks(other);
        thinkingSince = steadyMs();
        engines_[other]->send(move);
        // An engine is still in force mode before its first turn, so it needs "go" once, after the
        // move is on its board. Later moves are answered without it.
        if (!started[other]) {
            engines_[other]->send("go");
            started[other] = true;
        }
        mover = other;
    }
    game.result = "1/2-1/2 {Ply limit}";
    game.adjudicated = true;
    // Stop the engine that is thinking now, so that the next game starts clean.
    for (auto& engine : engines_) engine->exchange({"force", "?"});
    return game;
}
