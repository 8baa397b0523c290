// The game-file tokenizer.
#include "book/game_file_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// A temporary file holding the text, open for reading.
class TextFile {
  public:
    explicit TextFile(const std::string& text) : file_(std::tmpfile()) {
        // The stream has to be repositioned between writing and reading, and the rewind also puts
        // the reader at the first character.
        std::fputs(text.c_str(), file_);
        std::rewind(file_);
    }
    // The object owns the stream, and closing a tmpfile stream also deletes the file.
    ~TextFile() { std::fclose(file_); }
    std::FILE* get() const { return file_; }

  private:
    std::FILE* file_;
};

// Every token readGameMove hands over, until it reports the end.
std::vector<std::string> allMoves(const std::string& text) {
    TextFile file(text);
    std::vector<std::string> moves;
    // Each call overwrites this buffer, so the loop stores a string copy of every token.
    char move[gameTokenSize];
    while (readGameMove(file.get(), move) == 0) moves.push_back(move);
    return moves;
}

TEST(GameFileReader, SkipsTagsAndMoveNumbersAndMarksTheResult) {
    const auto moves = allMoves(
        "[Event \"Casual game\"]\n[Site \"Somewhere, with blanks\"]\n\n"
        "1. e4 e5 2. Nf3 Nc6 1-0\n\n1. d4 d5 0-1\n1. c4 1/2-1/2\n");
    const std::vector<std::string> expected{"e4", "e5", "Nf3",  "Nc6", "OVER",
                                            "d4", "d5", "OVER", "c4",  "OVER"};
    EXPECT_EQ(moves, expected);
}

// A number followed by a blank is dropped, but "1.e4" stays one token. A comment loses the blank
// after its opening brace and gains one at its end, and "*" is not turned into OVER.
TEST(GameFileReader, PassesOnCommentsNumbersGluedToMovesAndTheStarResult) {
    const auto moves = allMoves("1.e4 {??} e5 { a long comment } 2... Nc6 * \n");
    const std::vector<std::string> expected{"1.e4", "{??} ", "e5", "{a long comment } ",
                                            "Nc6",  "*"};
    EXPECT_EQ(moves, expected);
}

// Without a following blank or line end, e5 is never completed, while 1-0 is recognised at the
// very end of the file.
TEST(GameFileReader, LastTokenWithoutLineEndIsLostUnlessItIsAResult) {
    EXPECT_EQ(allMoves("1. e4 e5"), (std::vector<std::string>{"e4"}));
    EXPECT_EQ(allMoves("1. e4 e5 1-0"), (std::vector<std::string>{"e4", "e5", "OVER"}));
}

TEST(GameFileReader, UnterminatedCommentEndsTheFileWithAMessage) {
    ::testing::internal::CaptureStderr();
    const auto moves = allMoves("1. e4 { never closed\n");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error parsing PGN file, unterminated {\n");
    EXPECT_EQ(moves, (std::vector<std::string>{"e4"}));
}

// The cut leaves one byte for the terminator. The rest of a long token must still be consumed, or
// the leftover x characters would come back as the next move instead of e5.
TEST(GameFileReader, OverlongTokensAreCutAndReadingStaysInStep) {
    const std::string longWord(2000, 'x');
    const std::string longComment = "{" + std::string(300, 'a') + " " + std::string(300, 'b') + "}";
    const auto moves = allMoves("1. " + longWord + " e5 " + longComment + " Nf3 1-0\n");
    ASSERT_EQ(moves.size(), 5u);
    EXPECT_EQ(moves[0], std::string(gameTokenSize - 1, 'x'));
    EXPECT_EQ(moves[1], "e5");
    EXPECT_EQ(moves[2].size(), static_cast<size_t>(gameTokenSize - 1));
    // The first 301 characters are the brace and the 300 letters before the blank, which shows
    // that the cut keeps the start of the comment.
    EXPECT_EQ(moves[2].substr(0, 301), "{" + std::string(300, 'a'));
    EXPECT_EQ(moves[3], "Nf3");
    EXPECT_EQ(moves[4], "OVER");
}

}  // namespace
