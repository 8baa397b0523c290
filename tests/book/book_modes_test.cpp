// The book modes of the real program over pipes: makeBook writes the
// positions of a games file into the learn file (read back with the tests'
// own reading), exportBook writes the book tree, weedBook decays the file,
// and the engine then plays from the book it built.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "book_fixture.h"
#include "engine_session.h"
#include "learn_file_image.h"
#include "position/move_generation.h"

namespace {

using BookModes = BookTest;

struct ModeRun {
    Lines output;  // from the transposition table's line on
    int status = -1;
};

// Runs the program in one book mode until its output ends. A process that does not exit in time
// gets status -1, which matches neither the 0 nor the 1 the tests expect.
ModeRun runMode(const ScratchDirectory& directory, const std::string& mode) {
    EngineSession engine({mode}, false, directory.path());
    ModeRun run;
    bool started = false;
    for (const auto& line : engine.process().drain(answerTimeoutMs)) {
        // Once set, the flag stays set: everything before the first "Created space" line is
        // dropped and everything after it is kept.
        started = started || line.rfind("Created space", 0) == 0;
        if (started) run.output.push_back(line);
    }
    run.status = engine.process().waitExit(answerTimeoutMs).value_or(-1);
    return run;
}

const std::string tableLine = "Created space for 1048576 transposition table entries. ";
const std::string bookLine = "Created space for 1048576 learn/book table entries. ";

// The lines printed while the learn file is loaded, in order. created is for a directory that had
// no learn file yet, where the program makes an empty one first.
Lines loadLines(int learned, int highest, bool created = false) {
    Lines lines{tableLine, bookLine};
    if (created) lines.insert(lines.end(), {"Created empty learn file.", ""});
    lines.insert(lines.end(), {"Book: Learned positions: " + std::to_string(learned) + " ",
                               "Book: Highest value    : " + std::to_string(highest) + " ", ""});
    return lines;
}

Lines concat(Lines first, const Lines& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// A file that cannot be opened reads as "", so a missing export fails the comparison with the
// expected text.
std::string readText(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Two of the games share the position after e4, so the twelve plies reach eleven different
// positions, and that one counts double.
const std::vector<std::vector<std::string>> openingGames{
    {"e4", "e5", "Nf3", "Nc6", "Bb5"},
    {"e4", "c5", "Nf3", "d6"},
    {"d4", "d5", "c4"},
};

TEST_F(BookModes, MakeBookStoresCountsAtTheirSlots) {
    ScratchDirectory directory;
    std::string games = "[Event \"one\"]\n[White \"A, B\"]\n\n";
    std::map<std::pair<HashKey, Colour>, int> counts;
    for (int copies = 0; copies < 5; ++copies) {
        for (const auto& game : openingGames) {
            for (std::size_t n = 0; n < game.size(); ++n) {
                // A move number goes before White's moves only: n = 0 gives "1. ", n = 2 gives "2.
                // ".
                games += (n % 2 == 0 ? std::to_string(n / 2 + 1) + ". " : "") + game[n] + " ";
                const auto reached =
                    reachedBy(std::vector<std::string>(game.begin(), game.begin() + n + 1));
                // Counted by key and side, as the book stores them, so a position shared by games
                // has one entry and a higher count.
                ++counts[{reached.key, reached.side}];
            }
            games += "1-0\n";
        }
    }
    directory.writeFile("games.pgn", games);
    const ModeRun run = runMode(directory, "makeBook");
    EXPECT_EQ(run.output, concat(loadLines(0, 0, true), {"Creating book ...", "  EOF ", ""}));
    EXPECT_EQ(run.status, 0);
    const LearnFileImage image = LearnFileImage::read(directory.path() + "/tw-C10.3.bin");
    // An assertion, because the checks below read slots that a file of another size might not
    // have.
    ASSERT_EQ(image.bytes().size(), LearnFileImage::Bytes);
    EXPECT_EQ(image.learnedCount(), static_cast<int>(counts.size()));
    for (const auto& [position, count] : counts) {
        EXPECT_TRUE(image.slotOf(position.second, position.first).has_value());
        EXPECT_EQ(image.valueOf(position.second, position.first), count);
    }
    // Two games in each of the five copies start with e4, which gives 10; d4 d5 occurs once in
    // each, which gives 5. The side named is the one to move after the moves.
    EXPECT_EQ(image.valueOf(Black, reachedBy({"e4"}).key), 10);
    EXPECT_EQ(image.valueOf(White, reachedBy({"d4", "d5"}).key), 5);
}

// The learn file of a book holding e2e4 (40) and d2d4 (12) at the start
// and e7e5 (8) after e2e4.
void writeSmallBook(const ScratchDirectory& directory) {
    LearnFileImage image;
    for (const auto& [moves, value] : std::vector<std::pair<std::vector<std::string>, int16_t>>{
             {{"e2e4"}, 40}, {{"d2d4"}, 12}, {{"e2e4", "e7e5"}, 8}}) {
        const auto reached = BookTest::reachedBy(moves);
        // The mask keeps the low bits of the key, which are its home slot, so each value is stored
        // where a lookup starts.
        image.put(reached.side, reached.key & (LearnFileImage::Slots - 1), reached.key, value);
    }
    ASSERT_TRUE(image.write(directory.path() + "/tw-C10.3.bin"));
}

const std::string exportHeader =
    "[Event \"?\"]\n[Site \"?\"]\n[Date \"????.??.??\"]\n[Round \"?\"]\n"
    "[White \"Opening Book\"]\n[Black \"?\"]\n[Result \"*\"]\n\n";

TEST_F(BookModes, ExportWritesTheBookTree) {
    ScratchDirectory directory;
    writeSmallBook(directory);
    // Kept to show at the end that an export leaves the learn file byte for byte the same.
    const auto before = LearnFileImage::read(directory.path() + "/tw-C10.3.bin").bytes();
    const ModeRun run = runMode(directory, "exportBook");
    EXPECT_EQ(run.output, concat(loadLines(3, 40), {"Exporting book ..."}));
    EXPECT_EQ(run.status, 0);
    // The generator's order decides the main line.
    Move moves[MoveListSlots];
    // This needs the start position on the board; reachedBy, called by writeSmallBook, has put it
    // back.
    const int32_t count = generatePseudoLegalMoves(game.position, moves);
    int e4 = -1, d4 = -1;
    for (int32_t i = 0; i < count; ++i) {
        char text[8];
        formatMove(moves[i], text);
        if (std::string(text) == "e2e4") e4 = i;
        if (std::string(text) == "d2d4") d4 = i;
    }
    ASSERT_TRUE(e4 >= 0 && d4 >= 0);
    // The move generated first is the main line, and its sibling follows in brackets before the
    // line goes on. So e7e5 stands after the bracket when e2e4 leads, and inside it when d2d4
    // does.
    const std::string tree =
        e4 < d4 ? "1.e2e4 {40} (1.d2d4 {12} )e7e5 {8} " : "1.d2d4 {12} (1.e2e4 {40} e7e5 {8} )";
    EXPECT_EQ(readText(directory.path() + "/book.pgn"), exportHeader + tree);
    EXPECT_EQ(LearnFileImage::read(directory.path() + "/tw-C10.3.bin").bytes(), before);
}

TEST_F(BookModes, ExportOfAnEmptyBookIsTheHeaderOnly) {
    ScratchDirectory directory;
    const ModeRun run = runMode(directory, "exportBook");
    EXPECT_EQ(run.output, concat(loadLines(0, 0, true), {"Exporting book ..."}));
    EXPECT_EQ(readText(directory.path() + "/book.pgn"), exportHeader);
}

TEST_F(BookModes, WeedBookDecaysTheFile) {
    ScratchDirectory directory;
    LearnFileImage image;
    image.put(White, 3, 0x9900000000000003ull, 25000);  // weeded at the load too
    // The same slot and key as the entry above but for the other side: the two sides have separate
    // entries, and each must decay by itself.
    image.put(Black, 3, 0x9900000000000003ull, 100);
    image.put(Black, 4, 0x9900000000000004ull, 3);
    ASSERT_TRUE(image.write(directory.path() + "/tw-C10.3.bin"));
    const ModeRun run = runMode(directory, "weedBook");
    // The highest value is still the 25000 of the file, so it is reported as it was before any
    // decay.
    EXPECT_EQ(run.output, concat(loadLines(3, 25000), {"Weeding book ..."}));
    EXPECT_EQ(run.status, 0);
    const LearnFileImage weeded = LearnFileImage::read(directory.path() + "/tw-C10.3.bin");
    EXPECT_EQ(weeded.value(White, 3), 18000);
    // 100 to 81 fits two cuts of a tenth, 100 to 90 to 81, one at the load and one by the mode.
    EXPECT_EQ(weeded.value(Black, 3), 81);
    EXPECT_EQ(weeded.value(Black, 4), 0);
    // A value that has decayed to 0 still leaves its key in the slot. The file holds the key
    // without its low 16 bits, hence the shift.
    EXPECT_EQ(weeded.storedKey(Black, 4), 0x9900000000000004ull >> 16);
}

TEST_F(BookModes, MissingFilesEndTheModeWithAFailure) {
    ScratchDirectory directory;
    const ModeRun make = runMode(directory, "makeBook");
    EXPECT_EQ(make.output, concat(loadLines(0, 0, true), {"Creating book ...",
                                                          "Cannot open games.pgn: No such file "
                                                          "or directory"}));
    EXPECT_EQ(make.status, 1);
    // A directory of that name makes opening the file for writing fail.
    std::filesystem::create_directory(directory.path() + "/book.pgn");
    const ModeRun exported = runMode(directory, "exportBook");
    // No "created" lines this time: the first run has already left an empty learn file in the
    // directory.
    EXPECT_EQ(exported.output, concat(loadLines(0, 0), {"Exporting book ...",
                                                        "Cannot create book.pgn: Is a directory"}));
    EXPECT_EQ(exported.status, 1);
}

// A hundred games of 1. e4 e5 2. Nf3: three book positions of value 100.
std::string repeatedGames() {
    std::string games;
    // A value of 100 gives weight 25, above the threshold of 20 even as the only book move.
    for (int i = 0; i < 100; ++i) games += "1. e4 e5 2. Nf3 1/2-1/2\n";
    return games;
}

TEST_F(BookModes, EnginePlaysFromTheBookItBuilt) {
    ScratchDirectory directory;
    directory.writeFile("games.pgn", repeatedGames());
    // The first program has to finish before the engine starts, since the learn file is all that
    // passes between them.
    ASSERT_EQ(runMode(directory, "makeBook").status, 0);
    EngineSession engine({}, true, directory.path());
    // In this session the learn table is set up by the "book" command, so its lines appear in the
    // reply. The three positions are those after e4, e5 and Nf3.
    EXPECT_EQ(engine.exchange({"book"}),
              (Lines{bookLine, "Book: Learned positions: 3 ", "Book: Highest value    : 100 ", "",
                     "Book is on (But no learning takes place)."}));
    engine.send("new");
    engine.send("go");
    Lines seen;
    ASSERT_TRUE(engine.waitForPrefix("move ", &seen));
    // With a single weighted move the draw has one possible result, so the test can name the move.
    // The exact list also shows that no search output came before it.
    EXPECT_EQ(seen, (Lines{"Book: e2e4 -> 25", "move e2e4"}));
    engine.send("e7e5");
    // Emptied so that the next comparison sees only the lines of the second move.
    seen.clear();
    ASSERT_TRUE(engine.waitForPrefix("move ", &seen));
    EXPECT_EQ(seen, (Lines{"Book: g1f3 -> 25", "move g1f3"}));
    engine.quit();
}

// In analysis a book move is shown but never played: the engine waits for
// input instead of asking the book again and again.
TEST_F(BookModes, AnalysisOfABookPositionWaitsForInput) {
    ScratchDirectory directory;
    directory.writeFile("games.pgn", repeatedGames());
    ASSERT_EQ(runMode(directory, "makeBook").status, 0);
    EngineSession engine({}, true, directory.path());
    engine.exchange({"book", "new"});
    engine.send("analyze");
    Lines seen;
    ASSERT_TRUE(engine.waitForPrefix("Book: ", &seen));
    // The weight line comes as it does in play; the checks that follow make sure no move comes
    // after it.
    EXPECT_EQ(seen, Lines{"Book: e2e4 -> 25"});
    // Waiting, the engine prints nothing (a loop asking the book again would
    // repeat the line every few milliseconds).
    EXPECT_EQ(engine.process().readLine(300), std::nullopt);
    EXPECT_EQ(lineWithPrefix(engine.exchange({}), "move "), "");
    engine.send("exit");
    engine.quit();
}

}  // namespace
