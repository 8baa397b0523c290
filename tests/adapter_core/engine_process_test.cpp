// The engine child process, run in this test process against the fake
// engine: the command line and working directory, sendToEngine, the order
// of the start-up commands, and the hard and soft ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "child_process.h"
#include "config/adapter_config.h"
#include "core_fixture.h"
#include "logging/log.h"
#include "options/apply_option.h"
#include "options/extra_options.h"
#include "process/engine_features.h"
#include "process/engine_output.h"
#include "process/engine_process.h"
#include "process/engine_startup.h"
#include "virtual_clock.h"
#include "xboard/feature_line.h"

namespace {

using Lines = std::vector<std::string>;

// Drives the process-wide engineProcess inside the test program and judges it from outside: by the
// files the fake engine writes, by the buffered log and by whether its process id still exists. A
// test starts the child directly with engineProcess.create, or fills adapterConfig and calls
// startEngine; text then goes out through sendToEngine. Lines coming back reach the line handler
// on the reader's thread, so engineLines_ is shared between threads and linesMutex_ guards it.
// TearDown ends a running child first, then stops the reader, and only then removes the handler,
// because that handler writes to members of this fixture.
class EngineProcessTest : public AdapterCoreTest {
  protected:
    void SetUp() override {
        AdapterCoreTest::SetUp();
        // Writing to a child that has already gone raises SIGPIPE, which would end the whole test
        // program; ignored, it turns into an ordinary write error.
        signal(SIGPIPE, SIG_IGN);
        setEngineLineHandler([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(linesMutex_);
            engineLines_.push_back(line);
            return true;
        });
    }
    void TearDown() override {
        // Tests that stopped their engine, or never got one started, skip this. The hard stop
        // keeps an engine that does not react to "quit" from outliving its test.
        if (engineProcess.running()) {
            sendToEngine("quit");
            engineProcess.stop(true);
        }
        engineReader.stop();
        setEngineLineHandler(nullptr);
        AdapterCoreTest::TearDown();
    }
    // The fake engine, copied to a directory whose name has a space.
    std::string installFakeEngine() {
        std::filesystem::create_directory(path("engine dir"));
        std::string copy = path("engine dir/fake engine");
        std::filesystem::copy_file(FAKE_ENGINE_PATH, copy);
        return copy;
    }

    std::mutex linesMutex_;
    Lines engineLines_;
};

TEST_F(EngineProcessTest, StartsWithoutAShellInTheProgramDirectory) {
    std::string program = installFakeEngine();
    // The program path goes in unquoted although it has a space, so create must itself find where
    // the program name ends. The rest is text that a shell would act on.
    std::string commandLine = program + " --args-file " + path("args.txt") + " ; touch " +
                              path("injected") + " $(id) \"two words\" |";
    ASSERT_NE(engineProcess.create(commandLine), 0);
    // The bar is the last argument, so once its line is in the file the lines before it are there
    // too.
    ASSERT_TRUE(waitForFileLine(path("args.txt"), "|", 30000));
    // The first line is the child's working directory, then come its arguments. Quotes only group
    // "two words" and are removed; the semicolon, $(id) and the bar arrive as plain arguments.
    EXPECT_EQ(readLines(path("args.txt")),
              (Lines{dir_ + "/engine dir", program, "--args-file", path("args.txt"), ";", "touch",
                     path("injected"), "$(id)", "two words", "|"}));
    // A shell would have run the touch behind the semicolon and made this file.
    EXPECT_FALSE(std::filesystem::exists(path("injected")));
}

TEST_F(EngineProcessTest, SendToEngineWritesWholeTextsAndLogsThem) {
    ASSERT_NE(engineProcess.create(std::string(FAKE_ENGINE_PATH) + " --record " + path("rec.txt")),
              0);
    sendToEngine("first");
    sendToEngine("");
    sendToEngine("second\nthird\n");
    sendToEngine("quit");
    // The hard stop returns when the engine has ended, so the record below can be read without
    // polling.
    engineProcess.stop(true);
    EXPECT_FALSE(engineProcess.running());
    EXPECT_EQ(readLines(path("rec.txt")), (Lines{"first", "second", "third", "quit"}));

    Lines sent;
    for (const auto& entry : bufferedLogEntries()) {
        size_t tag = entry.find(": S< ");
        if (tag != std::string::npos) sent.push_back(entry.substr(tag + 5));
    }
    // One entry stands for one call: the two-line text stays together, a missing line end is
    // added, and the empty text leaves no entry at all.
    EXPECT_EQ(sent, (Lines{"first\n", "second\nthird\n", "quit\n"}));

    // Without an engine the text is dropped, but still logged.
    sendToEngine("nobody listens");
    EXPECT_NE(bufferedLogEntries().back().find("S< nobody listens"), std::string::npos);
}

TEST_F(EngineProcessTest, DelayPausesBeforeEveryWrite) {
    ASSERT_NE(engineProcess.create(std::string(FAKE_ENGINE_PATH) + " --record " + path("rec.txt")),
              0);
    adapterConfig.delay = 100;
    long long before = steadyMs();
    sendToEngine("one");
    sendToEngine("two");
    // Two writes at 100 ms each give 200 ms only if the first one is delayed as well; a pause
    // merely between them would give 100.
    EXPECT_GE(steadyMs() - before, 200);
    adapterConfig.delay = -100;  // counts as none
    sendToEngine("quit");
    engineProcess.stop(true);
    EXPECT_EQ(readLines(path("rec.txt")), (Lines{"one", "two", "quit"}));
}

TEST_F(EngineProcessTest, HardStopEndsAnEngineThatIgnoresQuit) {
    std::string pidFile = path("pid.txt");
    ASSERT_NE(engineProcess.create(std::string(FAKE_ENGINE_PATH) +
                                   " --ignore-quit --ignore-eof --pid-file " + pidFile),
              0);
    // Noted before the stop, because the check afterwards needs the id of a process that is no
    // longer there.
    int pid = engineProcess.processId;
    sendToEngine("quit");
    const VirtualClock clock;
    engineProcess.stop(true);
    EXPECT_GE(clock.elapsed(), 4900u);  // it was given its five seconds first
    EXPECT_TRUE(processGone(pid));
}

// The start-up dialogue with an engine that asks for time ("done=0") and
// never says it is done: the adapter gives it a minute, then goes on.
TEST_F(EngineProcessTest, AnEngineThatNeverSaysDoneIsWaitedForAMinute) {
    writeFile("script.txt", "protover => say feature done=0\n");
    adapterConfig.program = std::string(FAKE_ENGINE_PATH) + " --dir " + dir_ +
                            " --record record.txt --script script.txt";
    // InitTime 0 alone means a wait of about one second, so the minute measured below can come
    // only from "done=0".
    adapterConfig.initTime = 0;
    // This replaces the fixture's handler: the feature line has to reach handleFeatureLine, or
    // waitingForDone would not be set and the clock below would have nothing to go by.
    setEngineLineHandler([](const std::string& line) {
        if (line.rfind("feature ", 0) == 0) handleFeatureLine(line, sendToEngine);
        return true;
    });
    // The feature line is read on the engine reader's thread: the clock
    // lets no time pass before it has been seen.
    const VirtualClock clock([] { return engineFeatures.waitingForDone.load(); });
    ASSERT_TRUE(startEngine());
    EXPECT_GE(clock.elapsed(), 60000u);
    EXPECT_LT(clock.elapsed(), 61000u);
    // The flag is still set, so startEngine went on because the minute was over and not because a
    // "done=1" came.
    EXPECT_TRUE(engineFeatures.waitingForDone.load());
}

TEST_F(EngineProcessTest, SoftStopLeavesAnEngineThatIgnoresQuitRunning) {
    ASSERT_NE(engineProcess.create(std::string(FAKE_ENGINE_PATH) + " --ignore-quit --ignore-eof"),
              0);
    int pid = engineProcess.processId;
    sendToEngine("quit");
    engineProcess.stop(false);
    // After a soft stop the adapter counts the engine as gone although its process lives on.
    EXPECT_FALSE(engineProcess.running());
    EXPECT_FALSE(processGone(pid));
    // TearDown looks at running(), which is false by now, so the test has to end this process
    // itself.
    kill(pid, SIGKILL);
}

TEST_F(EngineProcessTest, StartUpSendsTheKnownStateThenQueuedCommands) {
    writeFile("script.txt", "ping => say pong $1\n");
    // The extra options must be defined before they are set: a setoption with an unknown name
    // queues nothing.
    ASSERT_TRUE(defineExtraOption("Contempt", "contempt|spin|0|-100|100"));
    ASSERT_TRUE(defineExtraOption("Clear", "clear|button"));
    adapterConfig.program = std::string(FAKE_ENGINE_PATH) + " --record " + path("rec.txt") +
                            " --script " + path("script.txt");
    // Protocol 1 leaves out "protover 2", which is why "new" directly follows "xboard" in the
    // record.
    applyOption("setoption name Protocol value 1");
    applyOption("setoption name InitTime value 0");
    applyOption("setoption name InitString value init one\\ninit two");
    // Without a %i the number is put behind the command, giving "memory 16"; "cores %i" has its
    // place marked and gives "cores 2".
    applyOption("setoption name HashCommand value memory");
    applyOption("setoption name Hash value 16");
    applyOption("setoption name ThreadsCommand value cores %i");
    applyOption("setoption name Threads value 2");
    applyOption("setoption name Ponder value false");
    applyOption("setoption name Contempt value 5");  // queued: no engine yet
    applyOption("setoption name Clear");
    // Only the two extra options wait in the queue. The built-in settings are just stored, and the
    // start-up sends them from there.
    EXPECT_EQ(pendingCommands.size(), 2u);

    ASSERT_TRUE(startEngine());
    EXPECT_EQ(pendingCommands.size(), 0u);
    applyOption("setoption name Contempt value 6");  // sent at once now
    applyOption("setoption name Hash value 16");     // unchanged: nothing sent
    applyOption("setoption name Hash value 32");
    applyOption("setoption name Threads value 3");
    applyOption("setoption name Computer value true");
    // Serves twice: as the last line of the record it shows that everything before it has arrived,
    // and the script answers it with "pong 9" for the reader.
    sendToEngine("ping 9");
    ASSERT_TRUE(waitForFileLine(path("rec.txt"), "ping 9", 30000));
    EXPECT_EQ(readLines(path("rec.txt")),
              (Lines{"xboard", "new", "level 0 5 0", "post", "init one", "init two", "memory 16",
                     "cores 2", "hard", "easy", "contempt 5", "clear", "contempt 6", "memory 32",
                     "cores 3", "computer", "ping 9"}));
    long long deadline = steadyMs() + 30000;
    // The answer comes in on the reader's thread, possibly after the record line was seen. The
    // lock is released before each sleep, or the handler could not add the line.
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(linesMutex_);
            if (!engineLines_.empty()) break;
        }
        ASSERT_LT(steadyMs(), deadline) << "the engine reader passed no line on";
        usleep(10000);
    }
    std::lock_guard<std::mutex> lock(linesMutex_);
    EXPECT_EQ(engineLines_, Lines{"pong 9"});
}

TEST_F(EngineProcessTest, HashOnTheCommandLineIsNotSentAsACommand) {
    adapterConfig.program = std::string(FAKE_ENGINE_PATH) + " --record " + path("rec.txt") +
                            " --args-file " + path("args.txt");
    applyOption("setoption name Protocol value 1");
    applyOption("setoption name InitTime value 0");
    applyOption("setoption name HashCommand value -hash=%iMB");
    applyOption("setoption name HashOnCommandline value true");
    applyOption("setoption name Hash value 32");
    // %i becomes 32 and the result is added behind the program's own arguments.
    EXPECT_EQ(engineCommandLine(), adapterConfig.program + " -hash=32MB");
    ASSERT_TRUE(startEngine());
    applyOption("setoption name Hash value 64");  // a later change is no command either
    sendToEngine("marker");
    ASSERT_TRUE(waitForFileLine(path("rec.txt"), "marker", 30000));
    // No hash command stands between "post" and "hard", and the change to 64 left nothing before
    // the marker.
    EXPECT_EQ(readLines(path("rec.txt")),
              (Lines{"xboard", "new", "level 0 5 0", "post", "hard", "marker"}));
    EXPECT_EQ(readLines(path("args.txt")).back(), "-hash=32MB");
}

TEST_F(EngineProcessTest, StartFailuresAreReportedAndLogged) {
    struct Case {
        std::string program;
        bool logged;
    };
    // Without a program, spelled "<empty>" or given as an empty text, the start fails with no log
    // entry. A missing program file and an argument of 300 characters, which makes the command
    // line too long, are logged.
    const Case cases[] = {
        {"<empty>", false},
        {"", false},
        {path("no such engine") + " --x", true},
        {std::string(FAKE_ENGINE_PATH) + " " + std::string(300, 'x'), true},
    };
    for (const Case& test : cases) {
        startLog();
        adapterConfig.program = test.program;
        EXPECT_FALSE(startEngine()) << test.program;
        EXPECT_FALSE(engineProcess.running());
        bool logged = false;
        for (const auto& entry : bufferedLogEntries())
            logged = logged || entry.find("S- Error starting server program.") != std::string::npos;
        EXPECT_EQ(logged, test.logged) << test.program;
    }
}

}  // namespace
