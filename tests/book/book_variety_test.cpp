// The book's draw over the protocol: games in one process and separate
// processes draw independently, in proportion to the weights; and "nobook"
// switches the book off again.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "book_fixture.h"
#include "engine_session.h"
#include "learn_file_image.h"

namespace {

using BookVariety = BookTest;

// A learn file whose book holds three first moves of equal weight (10
// each) and one of weight 0.
void writeThreeMoveBook(const ScratchDirectory& directory) {
    LearnFileImage image;
    for (const auto& [move, value] : std::vector<std::pair<std::string, int16_t>>{
             {"e2e4", 40}, {"d2d4", 40}, {"c2c4", 40}, {"g1f3", 3}}) {
        const auto reached = BookTest::reachedBy({move});
        image.put(reached.side, reached.key & (LearnFileImage::Slots - 1), reached.key, value);
    }
    ASSERT_TRUE(image.write(directory.file("tw-C10.3.bin")));
}

const std::set<std::string> bookMoves{"e2e4", "d2d4", "c2c4"};

// One "new" and "go" from the start position: the move played.
std::string firstMove(EngineSession& engine) {
    engine.send("new");
    engine.send("go");
    Lines seen;
    if (!engine.waitForPrefix("move ", &seen)) return "";
    return seen.back().substr(5);
}

// 50 games in one process: each book move of weight 10 is drawn about a
// third of the time. The bounds fail by chance less than once in five
// million runs; a draw that hardly moves between games (the generator
// seeded again from the seconds of the clock at every new game) plays the
// same move over and over and fails them.
TEST_F(BookVariety, SuccessiveGamesSpreadOverTheBookMovesByWeight) {
    ScratchDirectory directory;
    writeThreeMoveBook(directory);
    EngineSession engine({}, true, directory.path());
    engine.exchange({"book"});
    std::map<std::string, int> played;
    for (int game = 0; game < 50; ++game) ++played[firstMove(engine)];
    for (const auto& [move, count] : played)
        EXPECT_TRUE(bookMoves.count(move)) << move << " is no book move of positive weight";
    for (const auto& move : bookMoves) {
        EXPECT_GE(played[move], 2) << move;
        EXPECT_LE(played[move], 35) << move;
    }
    engine.quit();
}

// Separate runs started one right after the other do not all draw alike:
// 24 processes playing the same one of three equal moves has a chance of
// 1e-11.
TEST_F(BookVariety, SeparateProcessesDrawIndependently) {
    ScratchDirectory directory;
    writeThreeMoveBook(directory);
    std::set<std::string> played;
    for (int run = 0; run < 24; ++run) {
        EngineSession engine({"-book"}, true, directory.path());
        played.insert(firstMove(engine));
        engine.quit();
    }
    EXPECT_GE(played.size(), 2u);
    for (const auto& move : played) EXPECT_TRUE(bookMoves.count(move)) << move;
}

const Lines bookLoad{"Created space for 1048576 learn/book table entries. ",
                     "Book: Learned positions: 4 ", "Book: Highest value    : 40 ", "",
                     "Book is on (But no learning takes place)."};

// "nobook" (or "book off") switches the book off: the engine searches its
// first move again; "book" switches it back on.
TEST_F(BookVariety, NobookSwitchesTheBookOff) {
    for (const std::string off : {"nobook", "book off"}) {
        ScratchDirectory directory;
        writeThreeMoveBook(directory);
        EngineSession engine({}, true, directory.path());
        EXPECT_EQ(engine.exchange({"book"}), bookLoad);
        EXPECT_EQ(engine.exchange({off}), Lines{"Book is off."});
        engine.exchange({"new", "sd 1"});
        engine.send("go");
        Lines seen;
        ASSERT_TRUE(engine.waitForPrefix("move ", &seen)) << off;
        EXPECT_EQ(lineWithPrefix(seen, "Book: "), "") << off;
        EXPECT_EQ(engine.exchange({"book"}), bookLoad) << off;
        EXPECT_TRUE(bookMoves.count(firstMove(engine))) << off;
        engine.quit();
    }
}

// Leaving learn mode keeps what was learned: the file is saved as at
// "quit", and a later "quit" (the book off) writes nothing.
TEST_F(BookVariety, NobookAfterLearningSavesTheLearnFile) {
    ScratchDirectory directory;
    EngineSession engine({}, true, directory.path());
    EXPECT_EQ(engine.exchange({"learn"}).back(), "Learning is on.");
    engine.exchange({"new", "force", "e2e4", "e7e5", "result 0-1"});
    EXPECT_EQ(engine.exchange({"nobook"}), Lines{"Book is off."});
    const LearnFileImage saved = LearnFileImage::read(directory.file("tw-C10.3.bin"));
    EXPECT_EQ(saved.valueOf(White, reachedBy({}).key), 3);
    std::filesystem::remove(directory.file("tw-C10.3.bin"));
    engine.exchange({"new", "force", "d2d4", "d7d5", "result 0-1"});
    engine.quit();
    EXPECT_FALSE(std::filesystem::exists(directory.file("tw-C10.3.bin")));
}

}  // namespace
