// The dialogue log and the text file it is written with.
#include "logging/log.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "logging/text_file.h"
#include "options/apply_option.h"

namespace {

// Checks how text becomes lines, how log entries wait in memory until a file is opened, and how
// priority numbers are turned into words. The log tests share one global log: logLine fills the
// buffer, switching Logfile on moves the buffer into Relayo.log, and closing ends the writing. A
// test therefore has to copy the buffered entries before it opens the file, and close the log
// before it reads the file back.
TEST(TextFileLines, LineEndsBecomeCrLf) {
    struct Case {
        const char* text;
        const char* written;
    };
    const Case cases[] = {
        {"", "\r\n"},
        {"one", "one\r\n"},
        {"one\n", "one\r\n"},
        {"xboard\nprotover 2\n", "xboard\r\nprotover 2\r\n"},
        {"a\r\nb", "a\r\nb\r\n"},
        {"lone\rcr", "lone\rcr\r\n"},
    };
    // An empty text still gives one line, a final line feed adds no second one, and an existing CR
    // LF is not doubled. A lone carriage return is no line end and stays.
    for (const Case& test : cases) EXPECT_EQ(toCrLfLines(test.text), test.written) << test.text;
}

class LogTest : public AdapterCoreTest {};

TEST_F(LogTest, ReadLineDropsCarriageReturnsAndKeepsALastLine) {
    // The carriage return inside "sec\rond" goes too, not just the one before a line feed. The
    // doubled line feed gives an empty line.
    writeFile("in.txt", "first\r\nsec\rond\n\nlast");
    TextFile file;
    ASSERT_TRUE(file.open(path("in.txt"), TextFile::Access::Read, false));
    std::vector<std::string> lines;
    std::string line;
    while (file.readLine(line)) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "second", "", "last"}));
    TextFile missing;
    EXPECT_FALSE(missing.open(path("none.txt"), TextFile::Access::Read, false));
}

TEST_F(LogTest, BufferedEntriesReachTheFileWhenLogfileIsSet) {
    logLine("Relayo 1.1", "** Adapter:");
    for (int i = 0; i < 20; ++i) logLine("line " + std::to_string(i), "C>");
    logLine("xboard\nprotover 2\n", "S<");
    std::vector<std::string> buffered = bufferedLogEntries();
    // One adapter line, twenty numbered lines and one two-line text make 22 entries.
    ASSERT_EQ(buffered.size(), 22u);

    applyOption("setoption name Logfile value true");
    EXPECT_TRUE(logFileOpen());
    EXPECT_TRUE(bufferedLogEntries().empty());
    logLine("after", "C<");
    applyOption("setoption name Logfile value false");
    EXPECT_FALSE(logFileOpen());
    // Once the file has been closed, entries are dropped rather than buffered again.
    logLine("never written", "C<");
    EXPECT_TRUE(bufferedLogEntries().empty());

    std::string content = readFile(path("Relayo.log"));
    std::string expected;
    for (const auto& entry : buffered) expected += toCrLfLines(entry);
    // This must stop the test on failure: the substr below throws if the file is shorter than the
    // expected text.
    ASSERT_EQ(content.substr(0, expected.size()), expected);
    std::string rest = content.substr(expected.size());
    EXPECT_TRUE(std::regex_match(rest, std::regex("[0-9]+\\.[0-9]{3}: C< after\r\n"))) << rest;
    EXPECT_TRUE(
        std::regex_match(buffered[0], std::regex("0\\.[0-9]{3}: \\*\\* Adapter: Relayo 1\\.1")))
        << buffered[0];
    // A text of several lines is one entry; later lines carry no prefix.
    EXPECT_NE(content.find(" S< xboard\r\nprotover 2\r\n"), std::string::npos);
    EXPECT_EQ(content.find("never written"), std::string::npos);
}

TEST_F(LogTest, TheLogFileIsAppendedTo) {
    writeFile("Relayo.log", "earlier run\r\n");
    logLine("now", "C>");
    setLogfile(true);
    closeLog();
    std::string content = readFile(path("Relayo.log"));
    // rfind from position 0 is a prefix test, so the old content must come first.
    EXPECT_EQ(content.rfind("earlier run\r\n", 0), 0u);
    EXPECT_NE(content.find(" C> now\r\n"), std::string::npos);
}

TEST_F(LogTest, TheBufferKeepsOnlyTheNewestEntries) {
    // Five entries too many push out "0" to "4", which leaves "5" as the oldest.
    for (size_t i = 0; i < kMaxBufferedLogEntries + 5; ++i) logLine(std::to_string(i), "C>");
    std::vector<std::string> buffered = bufferedLogEntries();
    ASSERT_EQ(buffered.size(), kMaxBufferedLogEntries);
    EXPECT_NE(buffered.front().find(" C> 5"), std::string::npos);
    EXPECT_NE(buffered.back().find(" C> " + std::to_string(kMaxBufferedLogEntries + 4)),
              std::string::npos);
}

TEST(PriorityWords, NamesTheKnownValues) {
    EXPECT_EQ(priorityClassWord(0x20), "normal");
    EXPECT_EQ(priorityClassWord(0x40), "idle");
    EXPECT_EQ(priorityClassWord(0x80), "high");
    EXPECT_EQ(priorityClassWord(0x100), "realtime");
    // A value without a word is printed in decimal: 0x4000 is 16384.
    EXPECT_EQ(priorityClassWord(0x4000), "16384");
    const std::pair<int, const char*> threads[] = {
        {0, "normal"}, {1, "above normal"}, {2, "highest"},       {15, "time critical"},
        {-15, "idle"}, {-2, "lowest"},      {-1, "below normal"}, {7, "7"}};
    for (const auto& [priority, word] : threads) EXPECT_EQ(threadPriorityWord(priority), word);
}

}  // namespace
