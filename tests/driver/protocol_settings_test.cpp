// What an xboard interface shows and sets through its own commands: the
// option lines of "protover" with the current values, the dialog's
// "option NAME=VALUE" and "egtpath" carried out by the engine's commands,
// and the hint from the last principal variation.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine_session.h"
#include "scratch_directory.h"

namespace {

// The option lines (and the egt line) of a "protover 2" answer.
Lines settingFeatures(EngineSession& engine) {
    Lines settings;
    for (const auto& line : engine.exchange({"protover 2"})) {
        if (line.rfind("feature option=", 0) == 0 || line.rfind("feature egt=", 0) == 0)
            settings.push_back(line);
    }
    return settings;
}

// A directory of the name holding a (plain, all-draw) table of king and
// rook against king for both sides to move.
class TableDirectory {
  public:
    explicit TableDirectory(const std::string& name = "tables")
        : path_(scratch_.path() + "/" + name) {
        std::filesystem::create_directory(path_);
        scratch_.writeFile(name + "/krk.nbw", std::string(27030, '\0'));
        scratch_.writeFile(name + "/krk.nbb", std::string(28644, '\0'));
    }
    const std::string& path() const { return path_; }

  private:
    ScratchDirectory scratch_;
    std::string path_;
};

const Lines tablesFound{"Checking for Tablebase Files", "Including 3-man Endgame Table Bases", ""};

TEST(ProtocolSettings, OptionLinesShowTheCurrentValues) {
    const TableDirectory tables;
    const std::string hashPrefix = "feature option=\"Hash -spin ";
    const std::string processors =
        std::to_string(std::max(1u, std::thread::hardware_concurrency()));
    const struct {
        Lines commands;
        std::string book, path, hash, threads = "1";
    } cases[] = {
        {{}, "*off /// book /// learn", "", "16"},
        {{"book"}, "off /// *book /// learn", "", "16"},
        {{"learn", "hash 64", "tbpath " + tables.path()},
         "off /// book /// *learn",
         tables.path(),
         "64"},
        {{"learn", "book off"}, "*off /// book /// learn", "", "16"},
        {{"option Book=book", "option Hash=32", "option Tablebase path=" + tables.path()},
         "off /// *book /// learn",
         tables.path(),
         "32"},
        {{"egtpath tarnwick " + tables.path()}, "*off /// book /// learn", tables.path(), "16"},
        {{"cores 100000"}, "*off /// book /// learn", "", "16", processors},
    };
    for (const auto& c : cases) {
        ScratchDirectory workdir;
        EngineSession engine({}, true, workdir.path());
        engine.exchange(c.commands);
        const Lines settings = settingFeatures(engine);
        ASSERT_EQ(settings.size(), 5u) << ::testing::PrintToString(settings);
        EXPECT_EQ(settings[0], "feature egt=\"tarnwick\"");
        EXPECT_EQ(settings[1], "feature option=\"Book -combo " + c.book + "\"");
        EXPECT_EQ(settings[2], "feature option=\"Tablebase path -path " + c.path + "\"");
        EXPECT_EQ(settings[3].rfind(hashPrefix + c.hash + " 16 ", 0), 0u) << settings[3];
        EXPECT_EQ(settings[4],
                  "feature option=\"Threads -spin " + c.threads + " 1 " + processors + "\"");
        engine.quit();
    }
}

// Each dialog setting does what its command does, with the same answer.
TEST(ProtocolSettings, DialogOptionsRunTheirCommands) {
    const TableDirectory tables;
    const struct {
        std::string option, command;
        Lines before;  // sent to both engines first
    } cases[] = {
        {"option Hash=64", "hash 64", {}},
        {"option Hash=16", "hash 16", {}},
        {"option Threads=0", "cores 0", {}},
        {"option Threads=100000", "cores 100000", {}},
        {"option Book=book", "book", {}},
        {"option Book=learn", "learn", {}},
        {"option Book=off", "book off", {"book"}},
        {"option Book=off", "book off", {"learn"}},
        {"option Book=book", "book", {"learn"}},
        {"option Tablebase path=" + tables.path(), "tbpath " + tables.path(), {}},
        {"egtpath tarnwick " + tables.path(), "tbpath " + tables.path(), {}},
    };
    for (const auto& c : cases) {
        ScratchDirectory first, second;
        EngineSession byOption({}, true, first.path()), byCommand({}, true, second.path());
        byOption.exchange(c.before);
        byCommand.exchange(c.before);
        const Lines answer = byOption.exchange({c.option});
        EXPECT_FALSE(answer.empty()) << c.option;
        EXPECT_EQ(answer, byCommand.exchange({c.command})) << c.option;
        byOption.quit();
        byCommand.quit();
    }
    // A path from the dialog or from "egtpath" keeps its blanks: the tables
    // are found.
    const TableDirectory blanks("end games");
    EngineSession engine;
    EXPECT_EQ(engine.exchange({"option Tablebase path=" + blanks.path()}), tablesFound);
    EXPECT_EQ(engine.exchange({"egtpath tarnwick " + blanks.path()}), tablesFound);
    const Lines settings = settingFeatures(engine);
    ASSERT_EQ(settings.size(), 5u);
    EXPECT_EQ(settings[2], "feature option=\"Tablebase path -path " + blanks.path() + "\"");
    engine.quit();
}

TEST(ProtocolSettings, DialogValuesThatMeanNothingAreRefused) {
    EngineSession engine;
    const struct {
        std::string line;
        Lines answer;
    } cases[] = {
        {"option Hash=64 quit", {"Error (bad value): option Hash=64 quit"}},
        {"option Hash=-1", {"Error (bad value): option Hash=-1"}},
        {"option Hash=", {"Error (bad value): option Hash="}},
        {"option Book=quit", {"Error (bad value): option Book=quit"}},
        {"option Threads=two", {"Error (bad value): option Threads=two"}},
        {"option Threads=-1", {"Error (bad value): option Threads=-1"}},
        {"option Cores=2", {"Error (unknown option): option Cores=2"}},
        {"option", {"Error (unknown option): option"}},
        {"egtpath syzygy /tables", {"Error (unknown table format): egtpath syzygy /tables"}},
        {"egtpath tarnwickx /tables", {"Error (unknown table format): egtpath tarnwickx /tables"}},
        // Off while off: nothing to do.
        {"option Book=off", {}},
        {"option Book=Off", {"Error (bad value): option Book=Off"}},
    };
    for (const auto& c : cases) EXPECT_EQ(engine.exchange({c.line}), c.answer) << c.line;
    // The engine goes on as before.
    EXPECT_EQ(settingFeatures(engine)[1], "feature option=\"Book -combo *off /// book /// learn\"");
    engine.quit();
}

// The moves of the last thinking line before the engine's move.
Lines lastVariation(const Lines& output) {
    Lines variation;
    for (const auto& line : output) {
        std::istringstream words(line);
        int iteration = 0, score = 0, centiseconds = 0;
        long long nodes = 0;
        if (!(words >> iteration >> score >> centiseconds >> nodes)) continue;
        if (line.find("!!") != std::string::npos) continue;
        variation.clear();
        for (std::string move; words >> move;) variation.push_back(move);
    }
    return variation;
}

TEST(ProtocolSettings, HintFollowsTheLastVariation) {
    EngineSession engine;
    // Before any search there is nothing to suggest.
    EXPECT_EQ(engine.exchange({"hint"}), Lines{});
    engine.exchange({"new", "sd 9"});
    engine.send("go");
    Lines seen;
    ASSERT_TRUE(engine.waitForPrefix("move ", &seen));
    const Lines variation = lastVariation(seen);
    ASSERT_GE(variation.size(), 2u) << ::testing::PrintToString(seen);
    EXPECT_EQ(seen.back(), "move " + variation[0]);
    // The user is to move: the reply the engine expects.
    EXPECT_EQ(engine.exchange({"hint"}), Lines{"Hint: " + variation[1]});
    // Back at the search's root, its move.
    EXPECT_EQ(engine.exchange({"force", "undo", "hint"}), Lines{"Hint: " + variation[0]});
    // A position the variation never reached has no hint.
    EXPECT_EQ(engine.exchange({"a2a3", "h7h6", "hint"}), Lines{});
    engine.quit();
}

}  // namespace
