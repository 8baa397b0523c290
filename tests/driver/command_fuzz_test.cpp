// Random command sequences against the engine program: bounded sequences of
// real xboard commands (legal and illegal moves, take-backs, side changes,
// positions, modes, time controls, table sizes, analysis), each step ending
// with a ping that must be answered. The test keeps the game on its own board
// and checks every move the engine plays there. Run against the sanitizer
// build, a sanitizer report ends the engine (or is seen on its output) and
// fails the test.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "child_process.h"
#include "engine_session.h"
#include "position/attack_tables.h"
#include "position/make_move.h"
#include "position/move_generation.h"
#include "position/move_text.h"
#include "position/setup.h"
#include "scratch_directory.h"

namespace {

#ifdef SANITIZED_BUILD
constexpr int sequenceCount = 6;
#else
constexpr int sequenceCount = 12;
#endif
constexpr int stepsPerSequence = 45;

const char* const positions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "k7/8/4n3/3pP3/8/6q1/8/7K w - d6 0 1",  // en passant the only move
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1",  // mate in one
    "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",     // black is stalemated
    "4k3/8/8/8/8/8/8/4K2R b K - 0 1",
    "8/P7/8/8/8/8/7p/K6k w - - 0 1",                    // promotions
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1",  // seven ranks: refused
};

const char* const strangeMoves[] = {"e2e5", "Nf3!", "z9z9", "O-O-O", "e7e8q",  "exd6",
                                    "null", "a1a1", "Qh4#", "hint",  "e2e4\r", "bk"};

// The engine's game as the test sees it.
struct Model {
    Position board;
    bool playing = true, force = false, analyzing = false;

    bool engineToMove() const {
        return playing && !force && !analyzing && board.sideToMove == board.computerSide;
    }
    int legalCount() {
        Move moves[MoveListSlots + 1];
        return legalMoves(board, moves);
    }
    void undo() {
        int32_t ply = board.ply;
        while (ply > 1 && board.movesPlayed[ply - 1] == NullMove) --ply;
        if (ply == 1) return;
        while (lastStepWasPass(board)) unmakeNullMove(board);
        unmakeMove(board);
        recomputePstScore(board);
    }
    void changeSide(Colour colour) {
        if (board.sideToMove != colour) {
            if (sideToMoveInCheck(board)) return;  // refused
            if (lastStepWasPass(board))
                unmakeNullMove(board);
            else
                passTurn(board);
        }
        board.computerSide = 1 - colour;
    }
    void followInAnalysis() {
        if (analyzing) board.computerSide = board.sideToMove;
    }
};

class Fuzzer {
  public:
    explicit Fuzzer(unsigned seed)
        : random_(seed), engine_({TARNWICK_PATH}, scratch_.path(), true) {
        buildAttackTables();
        newGame(model_.board);
        started_ = engine_.waitForPrefix("Created space", answerTimeoutMs);
    }

    bool started() const { return started_; }

    // One step: a random command, its ping, and the engine's move when it
    // is the engine's turn afterwards.
    void step() {
        const std::string command = nextCommand();
        history_.push_back(command);
        engine_.send(command);
        apply(command);
        ping();
        if (model_.engineToMove()) awaitEngineMove();
    }

    void finish() {
        if (model_.analyzing) engine_.send("exit");
        engine_.send("quit");
        engine_.send("quit");
        EXPECT_EQ(engine_.waitExit(answerTimeoutMs), 0) << trail();
    }

    std::string trail() const {
        std::string text = "commands:";
        for (const auto& c : history_) text += " [" + c + "]";
        return text;
    }

  private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    std::string number(std::initializer_list<long long> values) {
        std::vector<long long> list(values);
        return std::to_string(list[pick(static_cast<int>(list.size()))]);
    }

    std::string nextCommand() {
        if (history_.empty()) return "sd 2";  // no long thinking from the start clocks
        const int roll = pick(100);
        if (roll < 30) {
            Move moves[MoveListSlots + 1];
            const int count = legalMoves(model_.board, moves);
            if (count > 0) {
                char text[8];
                formatMove(moves[pick(count)], text);
                return text;
            }
            return "e2e4";
        }
        if (roll < 37) return strangeMoves[pick(std::size(strangeMoves))];
        if (roll < 44) return "undo";
        if (roll < 48) return "remove";
        if (roll < 52) return "white";
        if (roll < 56) return "black";
        if (roll < 60) return std::string("setboard ") + positions[pick(std::size(positions))];
        if (roll < 62) return "new";
        if (roll < 67) return "force";
        if (roll < 74) return "go";
        if (roll < 76)
            return "level " + number({0, 1, 40}) + " 0:0" + number({1, 2, 3}) + " " +
                   number({0, 1});
        if (roll < 78) return "st " + number({0, 1});
        if (roll < 82) return "sd " + number({1, 2, 3, -1});
        if (roll < 85) return "time " + number({0, 50, 3000, -100, 2147483647});
        if (roll < 87) return "otim " + number({0, 3000, 2147483647});
        if (roll < 89) return "hash " + number({-1, 8, 16, 17, 2147483647});
        if (roll < 94) return model_.analyzing ? "exit" : "analyze";
        if (roll < 96) return "level 2147483647 5 0";
        return "ping " + number({0, 1, 2147483647});
    }

    // What the command does to the test's own game.
    void apply(const std::string& command) {
        Model& m = model_;
        const std::string word = command.substr(0, command.find(' '));
        if (word == "new") {
            newGame(m.board);
            m.force = false;
            m.playing = true;
            m.followInAnalysis();
        } else if (word == "setboard") {
            if (setupFromFenLine(m.board, command.c_str() + 9) == 0) {
                m.playing = true;
                m.followInAnalysis();
            }
        } else if (word == "undo" || word == "remove") {
            for (int i = word == "undo" ? 1 : 2; i > 0; --i) m.undo();
            m.followInAnalysis();
        } else if (word == "white" || word == "black") {
            m.changeSide(word == "white" ? White : Black);
        } else if (word == "force") {
            m.force = true;
            m.analyzing = false;
        } else if (word == "go") {
            if (!m.playing) return;
            m.force = false;
            m.analyzing = false;
            m.board.computerSide = m.board.sideToMove;
        } else if (word == "analyze") {
            m.analyzing = true;
            m.force = false;
            m.board.computerSide = m.board.sideToMove;
        } else if (word == "exit") {
            m.analyzing = false;
            m.force = true;
        } else if (word != "sd" && word != "st" && word != "level" && word != "time" &&
                   word != "otim" && word != "hash" && word != "ping") {
            // Move input: made when it is a legal move of a game in progress.
            const Move move = parseMove(m.board, word.c_str());
            if (m.playing && isLegalMove(m.board, move)) {
                makeMove(m.board, move);
                recomputePstScore(m.board);
                m.followInAnalysis();
            }
        }
    }

    // Reads the engine's output up to the pong of a fresh ping; every line
    // on the way is checked.
    void ping() {
        const std::string pong = "pong " + std::to_string(++pingNumber_);
        engine_.send("ping " + std::to_string(pingNumber_));
        const bool answered = engine_.waitFor(
            [&](const std::string& line) {
                check(line);
                return line == pong;
            },
            answerTimeoutMs);
        ASSERT_TRUE(answered) << "no " << pong << "; " << trail();
    }

    void awaitEngineMove() {
        if (model_.legalCount() == 0) {
            // Stalemated on its turn (the engine leaves stalemate to the
            // interface): nothing to wait for.
            engine_.send("force");
            model_.force = true;
            ping();
            return;
        }
        bool moved = false;
        ASSERT_TRUE(engine_.waitFor(
            [&](const std::string& line) {
                check(line);
                moved = line.rfind("move ", 0) == 0;
                return moved;
            },
            answerTimeoutMs))
            << "the engine did not move; " << trail();
        ping();  // its draw or mate line, if any
    }

    void check(const std::string& line) {
        EXPECT_EQ(line.find("runtime error"), std::string::npos) << line << "; " << trail();
        EXPECT_EQ(line.find("Sanitizer"), std::string::npos) << line << "; " << trail();
        Model& m = model_;
        if (line.rfind("move ", 0) == 0) {
            const std::string text = line.substr(5);
            EXPECT_TRUE(m.engineToMove()) << "moved out of turn: " << line << "; " << trail();
            const Move move = parseMove(m.board, text.c_str());
            ASSERT_TRUE(isLegalMove(m.board, move)) << "illegal " << line << "; " << trail();
            makeMove(m.board, move);
            recomputePstScore(m.board);
        } else if (line == "1-0 {White Mates}" || line == "0-1 {Black Mates}") {
            m.playing = false;
            m.force = true;
        } else if (line == "1/2-1/2 {Draw}") {
            m.playing = false;
        }
    }

    std::mt19937 random_;
    ScratchDirectory scratch_;
    ChildProcess engine_;
    Model model_;
    bool started_ = false;
    int pingNumber_ = 100;
    std::vector<std::string> history_;
};

TEST(CommandFuzz, RandomCommandSequencesKeepTheEngineAnsweringAndLegal) {
    for (int sequence = 1; sequence <= sequenceCount; ++sequence) {
        Fuzzer fuzzer(static_cast<unsigned>(sequence) * 7919u);
        ASSERT_TRUE(fuzzer.started());
        for (int i = 0; i < stepsPerSequence && !::testing::Test::HasFatalFailure(); ++i)
            fuzzer.step();
        if (::testing::Test::HasFatalFailure()) return;
        fuzzer.finish();
    }
}

}  // namespace
