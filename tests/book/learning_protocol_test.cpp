// Learning over the protocol: a game in learn mode, its result and "quit"
// store the learned weights in the learn file, and the next start reads
// them back.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "book_fixture.h"
#include "engine_session.h"
#include "learn_file_image.h"

namespace {

using LearningProtocol = BookTest;

std::string moveOf(const Lines& lines) {
    const std::string line = lineWithPrefix(lines, "move ");
    return line.empty() ? "" : line.substr(5);
}

TEST_F(LearningProtocol, ResultAndQuitStoreTheGameAndARestartReadsIt) {
    ScratchDirectory directory;
    const std::string learnFile = directory.path() + "/tw-C10.3.bin";
    std::string reply;
    {
        EngineSession engine({}, true, directory.path());
        EXPECT_EQ(engine.exchange({"learn"}),
                  (Lines{"Created space for 1048576 learn/book table entries. ",
                         "Created empty learn file.", "", "Book: Learned positions: 0 ",
                         "Book: Highest value    : 0 ", "", "Learning is on."}));
        // The engine plays Black at a small fixed depth.
        engine.send("new");
        engine.send("sd 2");
        engine.send("e2e4");
        Lines seen;
        ASSERT_TRUE(engine.waitForPrefix("move ", &seen));
        reply = moveOf(seen);
        engine.send("d2d4");
        ASSERT_TRUE(engine.waitForPrefix("move ", &seen));
        // A win for the engine (Black) of five plies, never decided by the
        // search: factor 140, stored up to ply 5 with e = 7, decaying each
        // ply: 6 after 1. e4 and Black's reply, 4 at the start.
        EXPECT_EQ(engine.exchange({"result 0-1 {Black wins}"}),
                  (Lines{"Book: Game weight factor: 140 .",
                         "Book: We are storing till move 5. : 6 4 <done>"}));
        EXPECT_EQ(engine.exchange({"result *"}), Lines{});
        // Nothing is written before "quit".
        EXPECT_EQ(LearnFileImage::read(learnFile).learnedCount(), 0);
        engine.quit();
    }
    const LearnFileImage image = LearnFileImage::read(learnFile);
    EXPECT_EQ(image.learnedCount(), 2);
    EXPECT_EQ(image.valueOf(White, reachedBy({}).key), 4);
    EXPECT_EQ(image.valueOf(White, reachedBy({"e2e4", reply}).key), 6);

    EngineSession again({}, true, directory.path());
    EXPECT_EQ(again.exchange({"learn"}),
              (Lines{"Created space for 1048576 learn/book table entries. ",
                     "Book: Learned positions: 2 ", "Book: Highest value    : 6 ", "",
                     "Learning is on."}));
    again.quit();
}

// xboard sends SIGTERM right after "quit", often before the engine has read
// it: the request is answered like "quit", learning included.
TEST_F(LearningProtocol, TerminationRequestSavesLikeQuit) {
    ScratchDirectory directory;
    EngineSession engine({}, true, directory.path());
    EXPECT_EQ(engine.exchange({"learn"}).back(), "Learning is on.");
    EXPECT_EQ(
        engine.exchange({"new", "force", "e2e4", "e7e5", "result 0-1"}),
        (Lines{"Book: Game weight factor: 140 .", "Book: We are storing till move 3. : 3 <done>"}));
    kill(engine.process().pid(), SIGTERM);
    EXPECT_EQ(engine.process().waitExit(answerTimeoutMs), 0);
    const LearnFileImage image = LearnFileImage::read(directory.path() + "/tw-C10.3.bin");
    EXPECT_EQ(image.learnedCount(), 1);
    EXPECT_EQ(image.valueOf(White, reachedBy({}).key), 3);
}

TEST_F(LearningProtocol, BookModeDoesNotLearn) {
    ScratchDirectory directory;
    EngineSession engine({}, true, directory.path());
    EXPECT_EQ(engine.exchange({"book"}).back(), "Book is on (But no learning takes place).");
    EXPECT_EQ(engine.exchange({"new", "force", "e2e4", "e7e5", "result 1-0"}), Lines{});
    engine.quit();
    EXPECT_EQ(LearnFileImage::read(directory.path() + "/tw-C10.3.bin").learnedCount(), 0);
}

}  // namespace
