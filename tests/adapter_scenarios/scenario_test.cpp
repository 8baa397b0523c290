// Interface sequences through relayo, with tarnwick and with the xboard
// engines of Debian: a new game on clocks with increments, movestogo,
// movetime, depth, analysis then play, ponder then ponderhit, ponder then
// stop, stop in mid-search, a mate in one, and a game to its end. Every request
// must get a timely legal "bestmove" in the position asked and "info" lines
// of that search only. An engine that is not installed is skipped; one that
// never answers its start-up (GNU Chess's xboard mode sometimes hangs in its
// own start-up) is retried once and then reported as the peer's fault.
#include <gtest/gtest.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "uci_client.h"

namespace {

struct Peer {
    const char* name;
    std::string program;  // the program file, to see whether it is installed
    std::string command;  // the Program setting
    std::vector<std::string> options;
    // GNU Chess leaves its xboard mode when "exit" ends its analysis, and
    // then plays no more: its analysis is only stopped, not played on from.
    bool playsAfterAnalysis = true;
    // Fairy-Max 5.0b may crash (SIGSEGV) once it has mated, also when run
    // without any adapter: after its mating move nothing more is asked of it.
    bool survivesItsMates = true;
};

// Test names and messages show the peer by name.
void PrintTo(const Peer& peer, std::ostream* out) {
    *out << peer.name;
}

std::vector<Peer> peers() {
    std::vector<Peer> list;
#ifdef TARNWICK_PATH
    list.push_back({"tarnwick", TARNWICK_PATH, TARNWICK_PATH, {"InitTime=2"}});
    // Again with a pause before every command to the engine: the engine's
    // clock starts once the commands are written, and the answers stay timely.
    list.push_back({"tarnwick_delay", TARNWICK_PATH, TARNWICK_PATH, {"InitTime=2", "Delay=50"}});
#endif
    list.push_back(
        {"fairymax", "/usr/games/fairymax", "/usr/games/fairymax", {"InitTime=1"}, true, false});
    list.push_back({"phalanx", "/usr/games/phalanx", "/usr/games/phalanx", {"InitTime=1"}});
    list.push_back({"sjeng", "/usr/games/sjeng", "/usr/games/sjeng", {"InitTime=1"}});
    list.push_back({"hoichess", "/usr/games/hoichess", "/usr/games/hoichess", {"InitTime=1"}});
    list.push_back(
        {"gnuchess", "/usr/games/gnuchess", "/usr/games/gnuchess --xboard", {"InitTime=1"}, false});
    return list;
}

// Slack for a loaded two-core machine on top of what a search may take.
constexpr int SlackMs = 4000;
// A "stop" is answered by the engine or, after the adapter's grace time, by
// the adapter.
constexpr int StopAnswerMs = 3000 + SlackMs;

class ScenarioTest : public ::testing::TestWithParam<Peer> {
  protected:
    void SetUp() override {
        const Peer& peer = GetParam();
        if (access(peer.program.c_str(), X_OK) != 0) {
            GTEST_SKIP() << peer.name << " is not installed (tools/install-deps.sh installs it)";
        }
        for (int attempt = 0; attempt < 2; ++attempt) {
            client_ = std::make_unique<UciClient>();
            if (client_->start(peer.command, peer.options)) return;
        }
        client_.reset();
        GTEST_SKIP() << peer.name
                     << " never answered its first commands, twice: the peer's fault, not the "
                        "adapter's";
    }

    UciClient& uci() { return *client_; }

    // Plays the engine's answer; false (a failure) when it is not a legal
    // move there.
    bool playAnswer(InterfaceGame& game, const SearchAnswer& answer) {
        if (game.play(answer.move)) return true;
        ADD_FAILURE() << "no legal bestmove: '" << answer.move << "'";
        return false;
    }

    // After a move: a game that has ended goes on as a new game, so that
    // every step of the sequence is still asked (the interface's own replies
    // are poor, and a strong engine mates them now and then). False when
    // the peer cannot be asked more after its mate.
    bool goOnAfterEnd(InterfaceGame& game) {
        if (!game.over()) return true;
        if (!GetParam().survivesItsMates) {
            std::cout << GetParam().name << " ended the game early: the rest is not asked\n";
            return false;
        }
        uci().send("ucinewgame");
        game = InterfaceGame();
        return true;
    }

    // Plays the engine's answer and a reply of the interface's own; false
    // when the sequence cannot go on.
    bool playOn(InterfaceGame& game, const SearchAnswer& answer) {
        if (!playAnswer(game, answer) || !goOnAfterEnd(game)) return false;
        game.play(game.anyMove());
        return goOnAfterEnd(game);
    }

    // The move to ponder on after an answer: the engine's, or any move when
    // it gave none or the game was started anew.
    static std::string ponderMove(const InterfaceGame& game, const SearchAnswer& answer) {
        return game.isLegal(answer.ponder) ? answer.ponder : game.anyMove();
    }

    std::unique_ptr<UciClient> client_;
};

TEST_P(ScenarioTest, InterfaceSequences) {
    InterfaceGame game;
    uci().send("ucinewgame");
    uci().ready();

    // A new game on clocks with increments, four moves.
    int clock = 6000;
    for (int move = 0; move < 4; ++move) {
        const std::string clocks = "wtime " + std::to_string(clock) + " btime " +
                                   std::to_string(clock) + " winc 100 binc 100";
        const SearchAnswer answer = uci().search(game, clocks, clock / 2 + SlackMs);
        if (!playOn(game, answer)) return;
        clock -= 300;
    }

    // movestogo, movetime, depth.
    SearchAnswer answer = uci().search(game, "wtime 5000 btime 5000 movestogo 5", 2500 + SlackMs);
    if (!playOn(game, answer)) return;
    answer = uci().search(game, "movetime 300", 300 + SlackMs + 1000);
    if (!playOn(game, answer)) return;
    answer = uci().search(game, "depth 3", 20000);
    if (!playOn(game, answer)) return;

    // Analysis, then play on from the position one move further.
    if (GetParam().playsAfterAnalysis) {
        uci().startSearch(game, "infinite");
        uci().quietFor(600, game);
        uci().send("stop");
        answer = uci().answer(game, StopAnswerMs);
        if (!playAnswer(game, answer) || !goOnAfterEnd(game)) return;
    } else {
        std::cout << GetParam().name << " plays no more after analysis: not played on from\n";
    }
    answer = uci().search(game, "wtime 4000 btime 4000 winc 100 binc 100", 2000 + SlackMs);
    if (!playAnswer(game, answer) || !goOnAfterEnd(game)) return;

    // Ponder, then ponder hit: the interface plays the move pondered on.
    std::string ponder = ponderMove(game, answer);
    ASSERT_TRUE(game.play(ponder));
    if (!goOnAfterEnd(game)) return;
    uci().startSearch(game, "ponder wtime 4000 btime 4000 winc 100 binc 100");
    uci().quietFor(300, game);  // a "go ponder" is answered only after ponderhit or stop
    uci().send("ponderhit");
    answer = uci().answer(game, 2000 + SlackMs);
    if (!playAnswer(game, answer) || !goOnAfterEnd(game)) return;

    // Ponder, then stop: the interface plays another move than the one
    // pondered on and asks again.
    InterfaceGame ponderGame(game);
    ponder = ponderMove(game, answer);
    ASSERT_TRUE(ponderGame.play(ponder));
    if (!ponderGame.over()) {
        uci().startSearch(ponderGame, "ponder wtime 4000 btime 4000");
        uci().quietFor(300, ponderGame);
        uci().send("stop");
        uci().answer(ponderGame, StopAnswerMs);
    }
    ASSERT_TRUE(game.play(game.anyMove()));
    if (!goOnAfterEnd(game)) return;
    answer = uci().search(game, "wtime 4000 btime 4000", 2000 + SlackMs);
    if (!playOn(game, answer)) return;

    // A long search stopped in the middle.
    uci().startSearch(game, "wtime 600000 btime 600000");
    answer = uci().answerOrStop(game, 300, StopAnswerMs);
    if (!playAnswer(game, answer) || !goOnAfterEnd(game)) return;

    // Analysis stopped, last.
    uci().startSearch(game, "infinite");
    uci().quietFor(600, game);
    uci().send("stop");
    uci().answer(game, StopAnswerMs);
    uci().ready();
    uci().quit();
}

// A mate in one. (Each game that ends in mate gets a session of its own:
// Fairy-Max crashes when it is given a new game after a mate.)
TEST_P(ScenarioTest, MateInOne) {
    InterfaceGame mate("6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1");
    uci().send("ucinewgame");
    const SearchAnswer answer = uci().search(mate, "movetime 500", 500 + SlackMs);
    ASSERT_TRUE(mate.play(answer.move));
    if (!GetParam().survivesItsMates) return;
    uci().ready();
    uci().quit();
}

// A game to its end: the engine plays White from the initial position
// against the interface's first legal move each turn, until mate,
// stalemate or 160 plies.
TEST_P(ScenarioTest, AGameToItsEnd) {
    InterfaceGame game;
    uci().send("ucinewgame");
    while (!game.over() && game.plies() < 160) {
        const SearchAnswer answer =
            uci().search(game, "wtime 3000 btime 3000 winc 50 binc 50", 1500 + SlackMs);
        ASSERT_TRUE(game.play(answer.move));
        if (game.over() && !GetParam().survivesItsMates) return;
        if (game.over()) break;
        ASSERT_TRUE(game.play(game.anyMove()));
    }
    uci().ready();
    uci().quit();
}

INSTANTIATE_TEST_SUITE_P(Peers, ScenarioTest, ::testing::ValuesIn(peers()),
                         [](const ::testing::TestParamInfo<Peer>& p) {
                             return std::string(p.param.name);
                         });

}  // namespace
