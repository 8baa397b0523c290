// Start-up and input handling over pipes: the settings file and command-line
// options before the first input line, mode words, the end of input, bursts
// of input and overlong lines.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "engine_session.h"

namespace {

// The lines from the first "Created space" of the start-up on.
Lines fromStartupTable(const Lines& lines) {
    // The result is empty when no such line came, so a comparison with an expected list fails
    // instead of reading past the end.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("Created space", 0) == 0) return Lines(lines.begin() + i, lines.end());
    }
    return {};
}

// The blank before the closing quote belongs to the compared text. Doubling the "hash" figure
// doubles the entries: 16 gives 1048576, 32 gives 2097152.
const std::string entries16 = "Created space for 1048576 transposition table entries. ";
const std::string entries32 = "Created space for 2097152 transposition table entries. ";
const std::string entries64 = "Created space for 4194304 transposition table entries. ";

// The weekday (0 Sunday) of a calendar date, from the C library.
int weekdayOf(int year, int month, int day) {
    // mktime fills in tm_wday from the other fields. The month counts from 0, and noon keeps a
    // clock change from moving the date.
    std::tm date{};
    date.tm_year = year - 1900;
    date.tm_mon = month;
    date.tm_mday = day;
    date.tm_hour = 12;
    std::mktime(&date);
    return date.tm_wday;
}

TEST(ProtocolStartup, BannerFramesTheVersionLine) {
    EngineSession engine({}, false);
    Lines banner;
    ASSERT_TRUE(engine.waitForPrefix("Created space", &banner));
    banner.pop_back();
    // The files line ends the start-up's own lines.
    ASSERT_FALSE(banner.empty());
    EXPECT_EQ(banner.back().rfind("# Files: ", 0), 0u) << banner.back();
    banner.pop_back();
    banner.pop_back();  // the line after the banner, on how to use the engine
    // Two empty lines, the eight-line picture, an empty line, the version
    // line, the credits and two empty lines.
    ASSERT_GE(banner.size(), 15u);
    EXPECT_EQ(banner[0], "");
    EXPECT_EQ(banner[1], "");
    for (int i = 2; i < 10; ++i) EXPECT_NE(banner[i], "") << "picture line " << i - 1;
    EXPECT_EQ(banner[10], "");
    EXPECT_EQ(banner[banner.size() - 2], "");
    EXPECT_EQ(banner[banner.size() - 1], "");
    for (size_t i = 12; i + 2 < banner.size(); ++i) EXPECT_NE(banner[i], "") << "credit line";

    static const char* const weekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const std::string months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    std::smatch stamp;
    ASSERT_TRUE(std::regex_match(
        banner[11], stamp,
        std::regex(R"( Tarnwick C10\.3 \((\w{3}) (\w{3}) ([ 1-3]\d) \d\d:\d\d:\d\d (\d{4})\) )")))
        << banner[11];
    const auto month = months.find(stamp[2].str());
    ASSERT_NE(month, std::string::npos) << banner[11];
    const int weekday = weekdayOf(std::stoi(stamp[4].str()), static_cast<int>(month / 3),
                                  std::stoi(stamp[3].str()));
    EXPECT_EQ(stamp[1].str(), weekdays[weekday]) << banner[11];
    engine.quit();
}

TEST(ProtocolStartup, SettingsFileThenOptionsThenInput) {
    // Declared before the engine, the directory is destroyed after it.
    ScratchDirectory directory;
    directory.writeFile("tw-C10.3.ini", "hash 64\ne2e4\nlearn\n");
    EngineSession engine({"-hash", "32", "ignored", "-easy"}, false, directory.path());
    // Sent before the engine has printed anything: it must still come last.
    const Lines output = fromStartupTable(engine.exchange({"hash 16"}));
    // Each source asks for a different size, so the order of the sizes shows the order of the
    // sources: 16 at the start, 64 from the file, 32 from the options, 16 from the input.
    // "ignored" and "-easy" print nothing.
    const Lines expected{entries16,
                         entries64,
                         "Illegal move: e2e4",
                         ". No game in progress.",
                         "Created space for 1048576 learn/book table entries. ",
                         "Created empty learn file.",
                         "",
                         "Book: Learned positions: 0 ",
                         "Book: Highest value    : 0 ",
                         "",
                         "Learning is on.",
                         entries32,
                         entries16};
    EXPECT_EQ(output, expected);
    engine.quit();
}

// The settings file is read from the working directory and then from the
// user's configuration directory, and the start-up says which were read;
// the user's own come last. One file reached both ways is read once.
TEST(ProtocolStartup, SettingsFilesOfTheWorkingAndTheUserDirectory) {
    ScratchDirectory directory;
    const std::string configuration = directory.file("config");
    std::filesystem::create_directories(configuration + "/tarnwick");
    const std::string own = configuration + "/tarnwick/tw-C10.3.ini";
    const struct {
        const char* what;
        bool inWorkingDirectory, inConfiguration, runInConfiguration;
        std::string settings;  // as the files line names them ("@": the user's own)
        Lines tables;          // the settings' "hash" lines
    } cases[] = {
        {"neither", false, false, false, "none", {entries16}},
        {"working directory", true, false, false, "tw-C10.3.ini", {entries16, entries64}},
        {"both", true, true, false, "tw-C10.3.ini, @", {entries16, entries64, entries32}},
        {"configuration", false, true, false, "@", {entries16, entries32}},
        {"the same file", false, true, true, "tw-C10.3.ini", {entries16, entries32}},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(directory.file("tw-C10.3.ini"));
        std::filesystem::remove(own);
        if (c.inWorkingDirectory) directory.writeFile("tw-C10.3.ini", "hash 64\n");
        if (c.inConfiguration) directory.writeFile("config/tarnwick/tw-C10.3.ini", "hash 32\n");
        std::string settings = c.settings;
        if (const std::size_t at = settings.find('@'); at != std::string::npos)
            settings.replace(at, 1, own);
        const std::string workdir =
            c.runInConfiguration ? configuration + "/tarnwick" : directory.path();
        EngineSession engine({}, false, workdir,
                             {"/usr/bin/env", "XDG_CONFIG_HOME=" + configuration, enginePath()});
        const Lines output = engine.exchange({});
        EXPECT_EQ(lineWithPrefix(output, "# Files: "),
                  "# Files: settings " + settings + "; learn file tw-C10.3.bin")
            << c.what;
        EXPECT_EQ(fromStartupTable(output), c.tables) << c.what;
        engine.quit();
    }
}

TEST(ProtocolStartup, LongSettingsLinesRunInPieces) {
    ScratchDirectory directory;
    directory.writeFile("tw-C10.3.ini", std::string(600, 'x') + "\nhash 32");
    EngineSession engine({}, false, directory.path());
    const Lines output = fromStartupTable(engine.exchange({}));
    // A piece holds at most 511 characters, so 600 split into 511 and 89. The first piece has no
    // line end and its message stays on one line; the second carries the line end, which breaks
    // the message in two. The last line runs even without a line end.
    const Lines expected{
        entries16, "Illegal move: " + std::string(511, 'x') + ". No game in progress.",
        "Illegal move: " + std::string(89, 'x'), ". No game in progress.", entries32};
    EXPECT_EQ(output, expected);
    engine.quit();
}

TEST(ProtocolStartup, OverlongCommandLineOptionIsRefusedWhole) {
    const std::string longPath(600, 'p');
    EngineSession engine({"-tbpath", longPath, "-hash", "32"}, false);
    const Lines output = fromStartupTable(engine.exchange({}));
    // The long value is neither cut to fit nor run as a command of its own, and the option after
    // it still takes effect.
    const Lines expected{entries16, "Command-line option too long, ignored: -tbpath", entries32};
    EXPECT_EQ(output, expected);
    engine.quit();
}

TEST(ProtocolStartup, PerftModeRunsBeforeAnythingElse) {
    EngineSession engine(
        {"perft", "1", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "w", "KQkq", "-"}, false);
    // Output is read before the exit is awaited, since a process blocked on a full pipe would not
    // end.
    const Lines output = engine.process().drain(answerTimeoutMs);
    EXPECT_EQ(engine.process().waitExit(answerTimeoutMs), 0);
    ASSERT_FALSE(output.empty());
    for (const auto& line : output) EXPECT_EQ(line.find("Tarnwick"), std::string::npos) << line;
}

TEST(ProtocolStartup, EndOfInputQuitsAfterTheLastLine) {
    {
        EngineSession engine;
        engine.process().sendRaw("new\nhash 32");  // no line end on the last line
        engine.process().closeInput();
        // "new" prints nothing, so the first answer already belongs to the unterminated line.
        EXPECT_EQ(engine.process().readLine(answerTimeoutMs), entries32);
        EXPECT_EQ(engine.process().waitExit(answerTimeoutMs), 0);
    }
    {
        EngineSession engine;
        // During analysis "quit" just leaves analysis, whereas the end of input must end the whole
        // program.
        engine.exchange({"new", "analyze"});
        engine.process().closeInput();
        EXPECT_EQ(engine.process().waitExit(answerTimeoutMs), 0) << "end of input in analysis";
    }
}

TEST(ProtocolStartup, BurstOfInputLosesNoCommand) {
    EngineSession engine;
    Lines burst{"new"};
    // With no move to take back, each "undo" gives exactly one answer, so the number of answers is
    // the number of commands that arrived.
    for (int i = 0; i < 1500; ++i) burst.push_back("undo");
    const Lines output = engine.exchange(burst);
    EXPECT_EQ(output.size(), 1500u);
    // ASSERT stops at the first wrong line instead of reporting up to 1500 of them.
    for (const auto& line : output) ASSERT_EQ(line, "Cannot undo move");
    engine.quit();
}

TEST(ProtocolStartup, BurstDuringASearchLosesNoCommand) {
    EngineSession engine;
    // An hour for the game allots about 3600000 / 69 = 52173 ms to the move, long enough for the
    // burst to arrive during the search.
    engine.exchange({"new", "level 0 60 0"});
    engine.send("e2e4");
    // Wait until the search runs: its status line counts nodes.
    StatusLine status;
    // Black has 20 legal replies to e2e4.
    ASSERT_TRUE(waitForRootMoves(engine, 20, status));
    // A whole position, time control and move arrive while the engine thinks:
    // the interface takes the move back and sets up a game of its own.
    Lines burst;
    for (int i = 0; i < 800; ++i) burst.push_back(".");
    burst.insert(burst.end(), {"setboard 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "level 40 5 0",
                               "time 30000", "otim 30000", "a1a8"});
    const Lines output = engine.exchange(burst);
    int statusLines = 0;
    // Other lines may come between the answers, so the status lines are counted by prefix and not
    // by the size of the output.
    for (const auto& line : output) statusLines += line.rfind("stat01: ", 0) == 0;
    EXPECT_EQ(statusLines, 800);
    // The rook mates on a8 in the new position alone, so this last line shows that "setboard" and
    // the move both arrived, in that order.
    EXPECT_EQ(output.back(), "1-0 {White Mates}");
    engine.quit();
}

TEST(ProtocolStartup, OverlongInputLineIsRefusedInOneLine) {
    EngineSession engine;
    // The error names the command as far as it was kept.
    const Lines expected{"Error (line too long): " + std::string(511, 'x')};
    EXPECT_EQ(engine.exchange({"new", std::string(600, 'x')}), expected);
    EXPECT_EQ(engine.exchange({std::string(511, 'y')}),
              Lines{"Illegal move: " + std::string(511, 'y')});
    engine.quit();
}

TEST(ProtocolStartup, NulBytesInInputKeepTheLinesInStep) {
    EngineSession engine;
    // A NUL inside a line, and one just before its line end.
    engine.process().sendRaw(std::string("un\0do\nhash 32\0\nping 5\n", 22));
    // The NUL is dropped and the rest joined, so "un" and "do" run as "undo". The explicit length
    // 22 (6 + 9 + 7 bytes) is needed because a plain C string would end at the first NUL.
    EXPECT_EQ(engine.process().readLine(answerTimeoutMs), "Cannot undo move");
    EXPECT_EQ(engine.process().readLine(answerTimeoutMs), entries32);
    EXPECT_EQ(engine.process().readLine(answerTimeoutMs), "pong 5");
    engine.quit();
}

TEST(ProtocolStartup, InterruptSignalIsIgnored) {
    EngineSession engine;
    ::kill(engine.process().pid(), SIGINT);
    // By default SIGINT ends a process, so an answer after it shows that the engine lived on.
    EXPECT_EQ(engine.exchange({"undo"}), Lines{"Cannot undo move"});
    engine.quit();
}

}  // namespace
