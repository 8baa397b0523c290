// The relayo program against the fake engine over pipes: the start-up
// dialogue and its waits, start failures, extra options, the option list,
// the log file, priorities, help, and the quit and shutdown order.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "platform/nice_values.h"
#include "platform/priority.h"
#include "relayo_session.h"

namespace {

using Lines = std::vector<std::string>;

// The position of the first line that ends with the text, or -1.
int indexOfSuffix(const Lines& lines, const std::string& suffix) {
    // Comparing only the end lets callers leave out what stands before the text, such as the time
    // in front of a log entry. With several matches the first one counts.
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // The length is tested first, because the unsigned subtraction below would wrap round for
        // a line shorter than the suffix.
        if (line.size() >= suffix.size() &&
            line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

// Returns what follows the first line equal to the marker, without the marker itself. If there is
// none the result is empty, so a comparison with the expected commands fails instead of reading
// past the end.
Lines after(const Lines& lines, const std::string& marker) {
    auto found = std::find(lines.begin(), lines.end(), marker);
    return found == lines.end() ? Lines{} : Lines(found + 1, lines.end());
}

class StartupDialogueTest : public RelayoSessionTest {};

TEST_F(StartupDialogueTest, WaitsForDoneThenSendsTheKnownState) {
    // InitTime 0 would send "new" after one second; done=0 asks for more
    // time, so the game may start only once done=1 has come 2.5 s later.
    writeConfig(fakeEngine("protover => say feature usermove=1 done=0; wait 2500; "
                           "say feature done=1\n"),
                "InitTime=0\n");
    auto relayo = startRelayo();
    ASSERT_GE(startEngine(*relayo), 0);
    // "hard" is the last command of the start-up with the default settings, so its line means that
    // the ones before it are in the record as well.
    ASSERT_TRUE(waitForFileLine(path("record.txt"), "hard", kReplyMs));
    // The transcript holds both directions in one sequence, "<" before what the engine said and
    // ">" before what it was sent, so positions in it show which came first.
    Lines lines = transcript();
    int done = indexOfSuffix(lines, "< feature done=1");
    int fresh = indexOfSuffix(lines, "> new");
    // A missing line has position -1, and any position of "new" would then pass as later; this
    // check rules that out.
    ASSERT_GE(done, 0);
    EXPECT_GT(fresh, done) << "the game must start only after done=1";
    Lines received = record();
    ASSERT_GE(received.size(), 2u);
    EXPECT_EQ(received[0], "xboard");
    EXPECT_EQ(received[1], "protover 2");
    EXPECT_EQ(after(received, "new"), (Lines{"level 0 5 0", "post", "hard"}));
    // Every declaration is answered before the game starts.
    int acceptedUsermove = indexOfSuffix(lines, "> accepted usermove");
    EXPECT_GE(acceptedUsermove, 0);
    EXPECT_LT(acceptedUsermove, fresh);
    relayo->send("quit");
    EXPECT_EQ(relayo->waitExit(kReplyMs), 0);
}

// "done=1" says the engine's features are complete: the start-up goes on at
// once instead of sleeping out InitTime.
TEST_F(StartupDialogueTest, DoneEndsTheStartUpWait) {
    writeConfig(fakeEngine("protover => say feature done=1\n"), "InitTime=30\n");
    auto relayo = startRelayo();
    // The bound of 25 s lies below the InitTime of 30 s, so an adapter that slept the time out
    // would give -1 here.
    const long long took = startEngine(*relayo, 25000);
    EXPECT_GE(took, 0) << "no readyok before InitTime was over";
    relayo->send("quit");
    EXPECT_EQ(relayo->waitExit(kReplyMs), 0);
}

TEST_F(StartupDialogueTest, ASilentEngineGetsItsInitTime) {
    struct Case {
        int initTime;
        int protocol;
        long long atLeastMs;
        Lines firstCommands;
    };
    // InitTime counts seconds, and 0 still means a wait of one second. Only lower bounds are
    // given, since a loaded machine may take longer. With protocol 1 no "protover" is sent.
    const Case cases[] = {
        {2, 2, 2000, {"xboard", "protover 2", "new"}},
        {0, 2, 1000, {"xboard", "protover 2", "new"}},
        {-4, 2, 1000, {"xboard", "protover 2", "new"}},  // negative counts as 0
        {1, 1, 1000, {"xboard", "new"}},
    };
    for (const Case& test : cases) {
        writeConfig(fakeEngine(""), "InitTime=" + std::to_string(test.initTime) +
                                        "\nProtocol=" + std::to_string(test.protocol) + "\n");
        auto relayo = startRelayo();
        long long took = startEngine(*relayo);
        EXPECT_GE(took, test.atLeastMs) << "InitTime " << test.initTime;
        ASSERT_TRUE(waitForFileLine(path("record.txt"), "hard", kReplyMs));
        Lines received = record();
        // Guards the range below, which would run past the end of a shorter record.
        ASSERT_GE(received.size(), test.firstCommands.size());
        EXPECT_EQ(Lines(received.begin(), received.begin() + test.firstCommands.size()),
                  test.firstCommands);
        relayo->send("quit");
        EXPECT_EQ(relayo->waitExit(kReplyMs), 0);
    }
}

// With Delay, the adapter's own pauses before its answers are not the
// engine's start-up time: an engine that asks for more time ("done=0")
// behind more declarations than InitTime has pauses for is still waited
// for, and every declaration is answered before the game starts.
TEST_F(StartupDialogueTest, DelayPausesAreNotTheEnginesStartUpTime) {
    // Fourteen declarations, each answered after a pause of 100 ms, take at least 1400 ms. That is
    // more than the one second InitTime 0 allows, so counting the pauses as engine time would
    // start the game before "done=0" had been read.
    const Lines flags = {"sigint", "sigterm", "reuse", "nps",       "debug", "pause", "smp",
                         "memory", "exclude", "draw",  "playother", "ics",   "name",  "highlight"};
    std::string declaration = "feature";
    Lines answers;
    for (const std::string& flag : flags) {
        // All flags go into one feature line, and the answers are expected one by one in the same
        // order.
        declaration += " " + flag + "=0";
        answers.push_back("accepted " + flag);
    }
    writeConfig(
        fakeEngine("protover => say " + declaration + "; say feature done=0; say feature done=1\n"),
        "InitTime=0\nDelay=100\n");
    auto relayo = startRelayo();
    ASSERT_GE(startEngine(*relayo), 0);
    ASSERT_TRUE(waitForFileLine(path("record.txt"), "hard", kReplyMs));
    Lines expected = {"xboard", "protover 2"};
    expected.insert(expected.end(), answers.begin(), answers.end());
    // "accepted done" stands twice because done=0 and done=1 come as two declarations and each
    // gets its own answer.
    for (const char* line :
         {"accepted done", "accepted done", "new", "level 0 5 0", "post", "hard"})
        expected.push_back(line);
    EXPECT_EQ(record(), expected);
    relayo->send("quit");
    EXPECT_EQ(relayo->waitExit(kReplyMs), 0);
}

// An engine that never says done is waited for a minute:
// EngineProcessTest.AnEngineThatNeverSaysDoneIsWaitedForAMinute, in-process
// on a virtual clock.

// Every failure to start ends the adapter with a non-zero status, after
// "Error starting engine." for the interface and one line naming the cause
// on standard error.
TEST_F(StartupDialogueTest, StartFailuresEndTheAdapter) {
    // Exists but cannot be run as a program, unlike the missing engine, whose path leads nowhere.
    writeFile("plain-file", "not a program\n");
    struct Case {
        std::string program;
        std::string cause;
    };
    // Each cause is compared as the beginning of the line only, so the system's own words behind
    // "plain-file" are left open. The last case does start, but an engine that exits at once
    // counts as a failed start even with status 0.
    const Case cases[] = {
        {"<empty>", "relayo: Program is not set in \"Relayo.eng\""},
        {path("missing-engine") + " --x",
         "relayo: cannot start " + path("missing-engine") + " --x: No such file or directory"},
        {path("plain-file"), "relayo: cannot start " + path("plain-file")},
        {std::string(FAKE_ENGINE_PATH) + " " + std::string(300, 'x'),
         "relayo: the engine's command line is too long"},
        {std::string(FAKE_ENGINE_PATH) + " --script " + path("exits.txt"),
         "relayo: the engine exited during start-up (exit status 0)"},
    };
    writeFile("exits.txt", "start => quit\n");
    for (const Case& test : cases) {
        writeConfig(test.program, "Logfile=true\n");
        // The line naming the cause goes to standard error, so that stream is merged into the
        // output the test reads.
        auto relayo = startRelayo({}, {}, true);
        // The adapter starts the engine when it is asked "isready", not when it is launched.
        relayo->send("isready");
        Lines seen;
        EXPECT_TRUE(relayo->waitFor(
            [](const std::string& l) { return l.rfind("relayo: ", 0) == 0; }, kReplyMs, &seen))
            << test.program;
        // The lines read up to the match are in seen, the matching one last. The message for the
        // interface must therefore have come before the cause.
        EXPECT_NE(std::find(seen.begin(), seen.end(), "Error starting engine."), seen.end());
        EXPECT_EQ(seen.back().rfind(test.cause, 0), 0u) << seen.back();
        EXPECT_EQ(relayo->waitExit(kReplyMs), 1) << test.program;
        // The log of this case is removed so that the next one begins without it.
        std::remove(path("Relayo.log").c_str());
    }
}

// A configuration file named on the command line must be read; the adapter
// does not go on with another one.
TEST_F(StartupDialogueTest, AnUnreadableNamedConfigurationIsAnError) {
    writeConfig(fakeEngine(""), "InitTime=0\n");  // Relayo.eng exists, but is not named
    auto relayo = startRelayo({}, {"missing.eng"}, true);
    EXPECT_EQ(
        relayo->readLine(kReplyMs),
        std::optional<std::string>("relayo: cannot read the configuration file \"missing.eng\""));
    // Status 2 tells an unreadable configuration from a failed engine start, which gives 1.
    EXPECT_EQ(relayo->waitExit(kReplyMs), 2);
}

TEST_F(StartupDialogueTest, HelpAndVersionAnswerAndExit) {
    // No command is sent in either run: the options alone bring the answer and the exit.
    auto help = startRelayo({}, {"--help"});
    EXPECT_EQ(help->readLine(kReplyMs),
              std::optional<std::string>("Usage: relayo [CONFIGURATION-FILE]"));
    EXPECT_EQ(help->waitExit(kReplyMs), 0);
    auto version = startRelayo({}, {"--version"});
    EXPECT_EQ(version->readLine(kReplyMs), std::optional<std::string>("Relayo 1.1"));
    EXPECT_EQ(version->waitExit(kReplyMs), 0);
}

TEST_F(StartupDialogueTest, WithoutAConfigurationFileEverySettingKeepsItsDefault) {
    auto relayo = startRelayo();  // the directory holds no Relayo.eng
    relayo->send("uci");
    Lines seen;
    ASSERT_TRUE(
        relayo->waitFor([](const std::string& l) { return l == "uciok"; }, kReplyMs, &seen));
    // That makes 25 lines: the options have the indexes 2 to 23, and "uciok" is number 24. Threads
    // is not among them because no ThreadsCommand is set.
    ASSERT_EQ(seen.size(), 2u + 22u + 1u) << "identity, the 22 built-in options, uciok";
    EXPECT_EQ(seen[0], "id name <empty>");
    EXPECT_EQ(seen[1], "id author unknown");
    EXPECT_EQ(seen[2], "option name Program type string default <empty>");
    EXPECT_EQ(seen[23], "option name Help type button");
    // The option list needs no engine, so the missing Program shows only now.
    relayo->send("isready");
    EXPECT_TRUE(relayo->waitFor([](const std::string& l) { return l == "Error starting engine."; },
                                kReplyMs));
    EXPECT_EQ(relayo->waitExit(kReplyMs), 1);
    EXPECT_FALSE(std::filesystem::exists(path("Relayo.log"))) << "Logfile was never set";
}

class ExtraOptionSessionTest : public RelayoSessionTest {};

TEST_F(ExtraOptionSessionTest, AllFiveTypesReachTheEngineInOrder) {
    // The line that begins with a semicolon is a comment and must not reach the engine.
    writeFile("fast.txt", "preset one\n;skipped\npreset two\n");
    writeConfig(fakeEngine("protover => say feature done=1\n"), "InitTime=0\n",
                "[EXTRAS]\n"
                "Contempt=contempt %i cp|spin|0|-100|100\n"
                "Clear=clear|button\n"
                "Book=book|check|true|off|on\n"
                "Style=style|combo|normal|normal|solid|active\n"
                "Say=say|string|hello\n"
                "Preset=<readfile> %s|combo|fast|fast|slow\n"
                "Marker=marker|button\n");
    auto relayo = startRelayo();
    // Both are sent before "isready", so they are kept and go out right behind "hard", in the
    // order in which they were given.
    relayo->send("setoption name Style value solid");  // queued until the engine runs
    relayo->send("setoption name Clear");
    ASSERT_GE(startEngine(*relayo), 0);
    // Style value 2 picks the third choice, "active", as the numbers begin at 0. The path
    // /etc/passwd is not a listed choice and must leave nothing between "preset two" and "marker".
    // The marker goes last, so its line in the record ends the wait for all the others.
    for (const char* line :
         {"setoption name Contempt value -20", "setoption name Book value false",
          "setoption name Book value true", "setoption name Style value 2",
          "setoption name Say value two  words", "setoption name Preset value fast",
          "setoption name Preset value /etc/passwd", "setoption name Marker"})
        relayo->send(line);
    ASSERT_TRUE(waitForFileLine(path("record.txt"), "marker", kReplyMs));
    EXPECT_EQ(after(record(), "hard"),
              (Lines{"style solid", "clear", "contempt -20 cp", "book off", "book on",
                     "style active", "say two words", "preset one", "preset two", "marker"}));
    relayo->send("quit");
    EXPECT_EQ(relayo->waitExit(kReplyMs), 0);
}

TEST_F(ExtraOptionSessionTest, VisibleListRestrictsTheUciAnswer) {
    // Written directly because the test needs an [ENGINE] section. There is no Program in it,
    // which does no harm as "uci" starts no engine.
    writeFile("Relayo.eng",
              "[ENGINE]\nName=Fake\nAuthor=Tester\nVisible=Ponder,Hash\n"
              "[EXTRAS]\nClear=clear|button\n");
    auto relayo = startRelayo();
    relayo->send("uci");
    Lines seen;
    ASSERT_TRUE(
        relayo->waitFor([](const std::string& l) { return l == "uciok"; }, kReplyMs, &seen));
    // The extra option Clear is filtered out too, since the list names neither it nor "Extras".
    EXPECT_EQ(seen, (Lines{"id name Fake", "id author Tester",
                           "option name Hash type spin default 2 min 0 max 256",
                           "option name Ponder type check default true", "uciok"}));
    // The end of the input ends the adapter like "quit", with status 0, also when no engine was
    // started.
    relayo->closeInput();
    EXPECT_EQ(relayo->waitExit(kReplyMs), 0);
}

class LogSessionTest : public RelayoSessionTest {};

TEST_F(LogSessionTest, LogfileFromTheConfigurationKeepsTheWholeRun) {
    writeConfig(fakeEngine("protover => say feature done=1\n"), "InitTime=0\nLogfile=true\n");
    auto relayo = startRelayo();
    relayo->send("uci");
    ASSERT_TRUE(relayo->waitForPrefix("uciok", kReplyMs));
    ASSERT_GE(startEngine(*relayo), 0);
    relayo->send("quit");
    ASSERT_EQ(relayo->waitExit(kReplyMs), 0);

    // Read only after the adapter has exited, when nothing more is being written.
    std::string log = logText();
    // The time in front is in seconds with three decimals, and the first entry has to fall within
    // the first second.
    EXPECT_TRUE(
        std::regex_search(log, std::regex("^0\\.[0-9]{3}: \\*\\* Adapter: Relayo 1\\.1\r\n")))
        << log.substr(0, 80);
    // The pattern finds a line feed that has no carriage return before it, so one such line
    // anywhere in the file fails the test.
    EXPECT_EQ(std::regex_search(log, std::regex("[^\r]\n")), false) << "every line ends in CR LF";
    // C marks the interface and S the engine, ">" what the adapter received and "<" what it sent.
    // A text of several lines sent in one call is one entry, and its inner line breaks are written
    // as CR LF too.
    for (const char* part : {": C> uci\r\n", ": C< uciok\r\n", ": S- Starting server: ",
                             ": S< xboard\r\nprotover 2\r\n", ": S> feature done=1\r\n",
                             ": S< accepted done\r\n", ": S< new\r\nlevel 0 5 0\r\npost\r\n",
                             ": C< readyok\r\n", ": C> quit\r\n", ": S< quit\r\n"})
        EXPECT_NE(log.find(part), std::string::npos) << part;
    // The request came before the engine was started, and the log must keep that order.
    EXPECT_LT(log.find(": C> uci\r\n"), log.find(": S< xboard\r\n"));
}

TEST_F(LogSessionTest, LogfileSetLaterWritesWhatCameBeforeAndFalseStopsIt) {
    auto relayo = startRelayo();
    // These come before the log file is asked for, so they can get into it only if the adapter has
    // kept them.
    for (int i = 1; i <= 20; ++i) relayo->send("hello " + std::to_string(i));
    relayo->send("setoption name Logfile value true");
    relayo->send("uci");
    ASSERT_TRUE(relayo->waitForPrefix("uciok", kReplyMs));
    relayo->send("setoption name Logfile value false");
    // The second "uciok" shows that the switch to false has been handled; nothing of this exchange
    // may appear in the file.
    relayo->send("uci");
    ASSERT_TRUE(relayo->waitForPrefix("uciok", kReplyMs));
    relayo->closeInput();
    ASSERT_EQ(relayo->waitExit(kReplyMs), 0);

    Lines entries = readLines(path("Relayo.log"));
    // One line for the adapter, twenty greetings and the switch to true make 22, the least the
    // file can hold.
    ASSERT_GE(entries.size(), 22u);
    // The lines were split at the line feed, so the carriage return is still at the end of each.
    std::regex entry("[0-9]+\\.[0-9]{3}: .*\r");
    for (const auto& line : entries) EXPECT_TRUE(std::regex_match(line, entry)) << line;
    EXPECT_EQ(indexOfSuffix(entries, "** Adapter: Relayo 1.1\r"), 0);
    // The adapter's own line has index 0, so greeting i has exactly index i and the switch to true
    // follows at 21.
    for (int i = 1; i <= 20; ++i)
        EXPECT_EQ(indexOfSuffix(entries, ": C> hello " + std::to_string(i) + "\r"), i) << i;
    EXPECT_EQ(indexOfSuffix(entries, ": C> setoption name Logfile value true\r"), 21);
    // The command that turns the log off is itself still written, as the last entry.
    EXPECT_EQ(indexOfSuffix(entries, ": C> setoption name Logfile value false\r"),
              static_cast<int>(entries.size()) - 1);
    // The list was asked for after the switch, so it shows the current value true.
    EXPECT_NE(logText().find("option name Logfile type check default true\r\n"), std::string::npos);
}

// The figures below are the nice values of a suite run at the normal
// priority: run under "nice", the suite skips these cases.
class PrioritySessionTest : public RelayoSessionTest {
  protected:
    void SetUp() override {
        // The base set-up runs even if the test is then skipped, because TearDown is called in
        // either case and relies on it.
        RelayoSessionTest::SetUp();
        // -1 is a possible nice value as well as the sign of an error, so errno has to be cleared
        // first to tell the two apart.
        errno = 0;
        const int own = getpriority(PRIO_PROCESS, 0);
        if (own != 0 && errno == 0) GTEST_SKIP() << "the tests run at nice " << own << ", not 0";
    }
};

TEST_F(PrioritySessionTest, TheEngineFollowsTheAdaptersPriority) {
    struct Case {
        std::vector<std::string> prefix;
        std::string options;
        int engineNice;
        std::string logged;
    };
    // In the first case the adapter itself runs at nice 10 and the engine is expected at the same
    // value. Priority=Low gives 19, and so does RunIdle even though the adapter starts at 10. An
    // empty last field means that the log is not looked at.
    const Case cases[] = {
        {{"/usr/bin/nice", "-n", "10"}, "", 10, "Priority class set to 16384\r\n"},
        {{}, "Priority=Low\n", 19, "Thread priority set to idle\r\n"},
        {{"/usr/bin/nice", "-n", "10"}, "RunIdle=true\n", 19, ""},
    };
    for (const Case& test : cases) {
        writeConfig(fakeEngine("protover => say feature done=1\n"),
                    "InitTime=0\nLogfile=true\n" + test.options);
        auto relayo = startRelayo(test.prefix);
        ASSERT_GE(startEngine(*relayo), 0);
        EXPECT_EQ(threadNice(enginePid()), test.engineNice) << test.options;
        relayo->send("quit");
        EXPECT_EQ(relayo->waitExit(kReplyMs), 0);
        if (!test.logged.empty()) {
            EXPECT_NE(logText().find(": S- " + test.logged), std::string::npos) << test.logged;
        }
        // Otherwise the text of this case could answer for the next one.
        std::remove(path("Relayo.log").c_str());
    }
}

TEST_F(PrioritySessionTest, TheFiveSecondCheckPassesOnALaterChange) {
    writeConfig(fakeEngine("protover => say feature done=1\n"), "InitTime=0\n");
    auto relayo = startRelayo();
    ASSERT_GE(startEngine(*relayo), 0);
    int engine = enginePid();
    // The starting value is checked, so that the 10 found later must come from the change made
    // below.
    ASSERT_EQ(threadNice(engine), 0);
    // The interface lowers the adapter's priority while it runs.
    ASSERT_EQ(setpriority(PRIO_PROCESS, static_cast<id_t>(relayo->pid()), 10), 0);
    // The adapter looks only every five seconds, so the change is polled for, with a limit far
    // above that.
    long long deadline = steadyMs() + 60000;
    while (threadNice(engine) != 10 && steadyMs() < deadline) usleep(50000);
    // The loop also ends when the time is up, so the value is read once more for the verdict.
    EXPECT_EQ(threadNice(engine), 10);
    relayo->send("quit");
    EXPECT_EQ(relayo->waitExit(kReplyMs), 0);
}

TEST_F(RelayoSessionTest, HelpOpensTheDocumentWithTheDesktopOpener) {
    mkdir(path("bin").c_str(), 0755);
    writeFile("bin/xdg-open", "#!/bin/sh\necho \"$#:$1\" > " + path("opened.tmp") + "\nmv " +
                                  path("opened.tmp") + " " + path("opened.txt") + "\n");
    // Without the execute permission the search through PATH would pass the script over.
    chmod(path("bin/xdg-open").c_str(), 0755);
    writeFile("Relayo.html", "<html></html>\n");
    // The temporary bin comes first, so this script is found before an installed opener; the
    // system directories stay in for the mv it calls.
    auto relayo = startRelayo({"/usr/bin/env", "PATH=" + path("bin") + ":/usr/bin:/bin"});
    relayo->send("setoption name Help");
    // The leading 1 says that the path came as one single argument.
    EXPECT_TRUE(waitForFileLine(path("opened.txt"), "1:" + path("Relayo.html"), kReplyMs));
    relayo->closeInput();
    EXPECT_EQ(relayo->waitExit(kReplyMs), 0);
}

class ShutdownTest : public RelayoSessionTest {};

TEST_F(ShutdownTest, TerminateHardEndsAnEngineThatIgnoresQuit) {
    // The two extra arguments make the engine ignore "quit" as well as the end of its input, so
    // nothing short of a kill ends it.
    writeConfig(fakeEngine("protover => say feature done=1\n", "--ignore-quit --ignore-eof"),
                "InitTime=0\nTerminateHard=true\nLogfile=true\n");
    auto relayo = startRelayo();
    ASSERT_GE(startEngine(*relayo), 0);
    int pid = enginePid();
    long long before = steadyMs();
    relayo->send("quit");
    EXPECT_EQ(relayo->waitExit(kStartMs), 0);
    EXPECT_GE(steadyMs() - before, 5000);  // the engine had its five seconds
    EXPECT_TRUE(processGone(pid));
    ASSERT_FALSE(record().empty());
    // The engine was asked to quit before it was killed: it records the command even though it
    // does not obey.
    EXPECT_EQ(record().back(), "quit");
}

TEST_F(ShutdownTest, WithoutTerminateHardTheAdapterEndsAndLeavesTheEngine) {
    writeConfig(fakeEngine("protover => say feature done=1\n", "--ignore-quit --ignore-eof"),
                "InitTime=0\n");
    auto relayo = startRelayo();
    ASSERT_GE(startEngine(*relayo), 0);
    int pid = enginePid();
    relayo->send("quit");
    // The adapter has to exit although the engine is still running.
    EXPECT_EQ(relayo->waitExit(kReplyMs), 0);
    EXPECT_FALSE(processGone(pid));
    // Nobody else ends this engine, so the test does. The check matters because kill with 0 or a
    // negative number signals a whole group of processes instead of one.
    if (pid > 0) kill(pid, SIGKILL);
}

TEST_F(ShutdownTest, ClosedInterfaceInputQuitsTheEngine) {
    writeConfig(fakeEngine("protover => say feature done=1\n"), "InitTime=0\n");
    auto relayo = startRelayo();
    ASSERT_GE(startEngine(*relayo), 0);
    relayo->closeInput();
    EXPECT_EQ(relayo->waitExit(kReplyMs), 0);
    // The engine writes its record in its own time, so "quit" may turn up only after the adapter
    // has gone.
    ASSERT_TRUE(waitForFileLine(path("record.txt"), "quit", kReplyMs));
    EXPECT_EQ(record().back(), "quit");
}

TEST_F(ShutdownTest, QuitBeforeTheEngineStartsEndsTheAdapter) {
    writeConfig(fakeEngine(""), "InitTime=0\n");
    auto relayo = startRelayo();
    relayo->send("uci");
    ASSERT_TRUE(relayo->waitForPrefix("uciok", kReplyMs));
    relayo->send("quit");
    EXPECT_EQ(relayo->waitExit(kReplyMs), 0);
    // The record is written by the engine, so the missing file shows that neither "uci" nor "quit"
    // started one.
    EXPECT_FALSE(std::filesystem::exists(path("record.txt"))) << "no engine was started";
}

TEST_F(ShutdownTest, QuitDuringASearchAsksForTheMoveFirst) {
    writeConfig(fakeEngine("protover => say feature done=1\n"), "InitTime=0\nLogfile=true\n");
    auto relayo = startRelayo();
    ASSERT_GE(startEngine(*relayo), 0);
    relayo->send("position startpos");
    relayo->send("go wtime 60000 btime 60000");
    // The search must have reached the engine before "quit" is sent, or there would be no move to
    // ask for.
    ASSERT_TRUE(waitForFileLine(path("record.txt"), "go", kReplyMs));
    relayo->send("quit");
    Lines seen;
    // The condition matches no line, so this reads on until the output ends or the time is up and
    // leaves every line in seen.
    EXPECT_FALSE(relayo->waitFor([](const std::string&) { return false; }, kReplyMs, &seen));
    EXPECT_EQ(relayo->waitExit(kReplyMs), 0);
    // The adapter does not wait for the engine to end: the engine records
    // its "quit" in its own time.
    ASSERT_TRUE(waitForFileLine(path("record.txt"), "quit", kReplyMs));
    Lines commands = after(record(), "go");
    ASSERT_FALSE(commands.empty());
    // "?" asks the engine to move at once, and it has to be the first command after "go".
    EXPECT_EQ(commands.front(), "?");
    EXPECT_EQ(commands.back(), "quit");
    // The silent engine is answered for at most once.
    EXPECT_LE(std::count_if(seen.begin(), seen.end(),
                            [](const std::string& l) { return l.rfind("bestmove ", 0) == 0; }),
              1);
}

// The engine dies: the interface is told, and the adapter ends with a
// non-zero status.
TEST_F(ShutdownTest, AnEngineThatExitsEndsTheAdapter) {
    // The adapter sends "post" only after the start-up wait, so this exit comes too late to count
    // as a failed start and is reported in an "info string" line.
    writeConfig(fakeEngine("protover => say feature done=1\npost => quit\n"), "InitTime=0\n");
    auto relayo = startRelayo();
    ASSERT_GE(startEngine(*relayo), 0);
    EXPECT_EQ(relayo->readLine(kReplyMs),
              std::optional<std::string>("info string the engine exited (exit status 0)"));
    EXPECT_EQ(relayo->waitExit(kReplyMs), 1);
}

}  // namespace
