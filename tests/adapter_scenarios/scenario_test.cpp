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

#include <algorithm>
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
    // The HashCommand setting for the engine's table size ("" to leave it).
    std::string hashCommand = "";
};

// Test names and messages show the peer by name.
void PrintTo(const Peer& peer, std::ostream* out) {
    *out << peer.name;
}

std::vector<Peer> peers() {
    std::vector<Peer> list;
#ifdef TARNWICK_PATH
    list.push_back(
        {"tarnwick", TARNWICK_PATH, TARNWICK_PATH, {"InitTime=2"}, true, true, "hash %i"});
    // Again with a pause before every command to the engine: the engine's
    // clock starts once the commands are written, and the answers stay timely.
    list.push_back({"tarnwick_delay",
                    TARNWICK_PATH,
                    TARNWICK_PATH,
                    {"InitTime=2", "Delay=50"},
                    true,
                    true,
                    "hash %i"});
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
        if (!installed()) {
            GTEST_SKIP() << GetParam().name
                         << " is not installed (tools/install-deps.sh installs it)";
        }
        if (!startSession()) GTEST_SKIP() << PeerHangs;
    }

    bool installed() const { return access(GetParam().program.c_str(), X_OK) == 0; }

    // A new session of relayo and the peer, up to its first "readyok"; false
    // when the peer never answered, twice.
    bool startSession() {
        for (int attempt = 0; attempt < 2; ++attempt) {
            client_ = std::make_unique<UciClient>();
            if (client_->start(GetParam().command, GetParam().options)) return true;
        }
        client_.reset();
        return false;
    }

    static constexpr const char* PeerHangs =
        "never answered its first commands, twice: the peer's fault, not the adapter's";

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

// Positions of the sequences below. Out of every book, with many moves.
constexpr const char* QuietFen =
    "r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 w - - 0 8";
// White mates in two, and only by the quiet Kf7 (then Rh1 mate); the capture
// with check Rxa8+ that a search of a ply or two prefers does not mate.
constexpr const char* MateInTwoFen = "n6k/8/5K2/8/8/8/8/R7 w - - 0 1";
constexpr const char* MateInTwoKey = "f6f7";

// A search on a clock of a limit the engine keeps (xboard's "sd"), then one
// on a long clock: the second must not stop at the first one's depth.
TEST_P(ScenarioTest, ClockSearchAfterADepthSearch) {
    InterfaceGame game(QuietFen);
    uci().send("ucinewgame");
    SearchAnswer answer = uci().search(game, "depth 5", 20000);
    if (!playOn(game, answer)) return;
    answer = uci().search(game, "wtime 60000 btime 60000", 30000 + SlackMs);
    EXPECT_GT(deepestDepth(answer.info), 5)
        << "the search on a 60 s clock stopped at the depth of the search before it";
    uci().ready();
    uci().quit();
}

// A search on a clock of 50 ms, then one without a clock on a mate in two:
// the second searches as asked, not on what is left of the 50 ms, and finds
// the mate. "go nodes" and "go mate" end by themselves; a bare "go" runs
// until "stop", which comes once the engine has shown the mate as a mate
// score (a variation shown first may be a bound that its search then drops).
TEST_P(ScenarioTest, SearchWithoutClockAfterAShortClock) {
    struct Case {
        const char* limit;
        bool endsByItself;
    };
    for (const Case& search : {Case{"mate 3", true}, Case{"nodes 100000", true}, Case{"", false}}) {
        SCOPED_TRACE(std::string("go ") + search.limit);
        const InterfaceGame opening;
        uci().search(opening, "wtime 50 btime 50", 50 + SlackMs);
        const InterfaceGame mate(MateInTwoFen);
        SearchAnswer answer;
        if (search.endsByItself) {
            answer = uci().search(mate, search.limit, 20000 + SlackMs);
        } else {
            uci().startSearch(mate, search.limit);
            const bool found = uci().infoUntil(
                mate,
                [](const Lines& words) {
                    const auto pv = std::find(words.begin(), words.end(), "pv");
                    const auto score = std::find(words.begin(), words.end(), "score");
                    return pv != words.end() && pv + 1 != words.end() && pv[1] == MateInTwoKey &&
                           score != words.end() && words.end() - score > 2 && score[1] == "mate" &&
                           score[2] == "2";
                },
                20000);
            EXPECT_TRUE(found) << "the engine never showed the mate";
            uci().send("stop");
            answer = uci().answer(mate, StopAnswerMs);
        }
        EXPECT_EQ(answer.move, MateInTwoKey) << "not the mate in two";
        if (HasFailure()) return;
    }
    uci().ready();
    uci().quit();
}

// The first search after the engine's start-up takes its move time, as
// every later one does, also while the engine is still clearing a large
// table it was just given: not the adapter's grace of a second for an engine
// that did not take "move now".
TEST_P(ScenarioTest, FirstMoveTimeAfterStartUp) {
    constexpr int MoveTimeMs = 100;
    if (!GetParam().hashCommand.empty()) {
        uci().send("setoption name HashCommand value " + GetParam().hashCommand);
        uci().send("setoption name Hash value 128");
    }
    uci().ready();
    const InterfaceGame game;
    long long took[2];
    for (long long& searchMs : took) {
        const long long start = steadyMs();
        uci().search(game, "movetime " + std::to_string(MoveTimeMs), MoveTimeMs + SlackMs);
        searchMs = steadyMs() - start;
    }
    EXPECT_LT(took[0], took[1] + 500)
        << "go movetime " << MoveTimeMs << ": the first answered after " << took[0]
        << " ms, the second after " << took[1] << " ms";
    uci().ready();
    uci().quit();
}

// A search that ends the game: every line of it comes before its
// "bestmove" (an interface takes "bestmove" as the end of the search). The
// next line is the answer to "isready", White mating and Black.
TEST_P(ScenarioTest, NothingAfterBestmove) {
    for (const char* fen :
         {"6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", "r5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1"}) {
        SCOPED_TRACE(fen);
        if (!client_ && !startSession()) GTEST_SKIP() << PeerHangs;
        InterfaceGame game(fen);
        uci().send("ucinewgame");
        const SearchAnswer answer = uci().search(game, "movetime 500", 500 + SlackMs);
        ASSERT_TRUE(game.play(answer.move));
        ASSERT_TRUE(game.over()) << "not the mate: " << answer.move;
        uci().send("isready");
        Lines seen;
        const bool ready = uci().waitFor("readyok", 10000, &seen).has_value();
        // Fairy-Max may crash after its mate, and relayo ends with it.
        if (ready) {
            seen.pop_back();
        } else if (GetParam().survivesItsMates) {
            ADD_FAILURE() << "no readyok";
        }
        for (const std::string& line : seen) ADD_FAILURE() << "after bestmove: " << line;
        if (ready) uci().quit();
        client_.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Peers, ScenarioTest, ::testing::ValuesIn(peers()),
                         [](const ::testing::TestParamInfo<Peer>& p) {
                             return std::string(p.param.name);
                         });

// An interface that never sends "isready" (Scid's analysis): "uci", then
// "position" and "go infinite" at once, then "stop". The engine starts on
// the first command that needs it, its lines reach the interface, and no
// "readyok" comes that nobody asked for.
class WithoutIsreadyTest : public ScenarioTest {
  protected:
    void SetUp() override {
        if (!installed()) {
            GTEST_SKIP() << GetParam().name
                         << " is not installed (tools/install-deps.sh installs it)";
        }
    }
};

TEST_P(WithoutIsreadyTest, AnalysisWithoutIsready) {
    const InterfaceGame game(QuietFen);
    bool searched = false;
    for (int attempt = 0; attempt < 2 && !searched; ++attempt) {
        client_ = std::make_unique<UciClient>();
        ASSERT_TRUE(uci().launch(GetParam().command, GetParam().options)) << "no uciok";
        uci().startSearch(game, "infinite");
        if (!uci().engineSpoke()) {
            ASSERT_TRUE(uci().logShows(" S- Starting server"))
                << "relayo never started the engine for the search";
            continue;  // the peer hangs in its own start-up
        }
        searched = uci().infoUntil(
            game,
            [](const Lines& words) {
                return std::find(words.begin(), words.end(), "pv") != words.end();
            },
            10000);
        if (HasFailure()) return;
        // Asked to search and silent: the peer hangs (GNU Chess, when it
        // declares its features only as relayo stops waiting for them).
        if (!searched) {
            ASSERT_TRUE(uci().logShows(" S< analyze") || uci().logShows(" S< go"))
                << "the engine started, but relayo never asked it to search";
        }
    }
    if (!searched) GTEST_SKIP() << GetParam().name << " " << PeerHangs;
    uci().send("stop");
    const SearchAnswer answer = uci().answer(game, StopAnswerMs);
    for (const std::string& line : answer.info) EXPECT_NE(line, "readyok") << "unasked readyok";
    uci().ready();
    uci().quit();
}

INSTANTIATE_TEST_SUITE_P(Peers, WithoutIsreadyTest, ::testing::ValuesIn(peers()),
                         [](const ::testing::TestParamInfo<Peer>& p) {
                             return std::string(p.param.name);
                         });

}  // namespace
