// The learn file: creation, the byte format read with the tests' own
// reading, loads that weed and do not, and saves that fail without losing
// the previous file; saves through links, keeping the mode, in place for
// a file of several names; files of the wrong size put aside; and stale
// temporary files.
#include "book/learn_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>

#include "book_fixture.h"
#include "driver/commands.h"
#include "engine_session.h"
#include "learn_file_image.h"
#include "platform/file_replace.h"
#include "platform/termination.h"

namespace {

using LearnFile = BookTest;

// Returns what one load prints, so tests can compare the whole text; the load's result goes to
// status when the caller passes a pointer.
std::string loadCapturingOutput(const std::string& path, int32_t* status = nullptr) {
    ::testing::internal::CaptureStdout();
    const int32_t result = loadLearnFile(path.c_str());
    if (status != nullptr) *status = result;
    return ::testing::internal::GetCapturedStdout();
}

const std::string allocationLine = "Created space for 1048576 learn/book table entries. \n";

// The space before each line break is part of the expected text, which is compared exactly.
std::string summaryLines(int learned, int highest) {
    return "Book: Learned positions: " + std::to_string(learned) +
           " \nBook: Highest value    : " + std::to_string(highest) + " \n\n";
}

TEST_F(LearnFile, FirstLoadCreatesAnEmptyFile) {
    ScratchDirectory directory;
    const std::string path = directory.path() + "/tw-C10.3.bin";
    EXPECT_EQ(loadCapturingOutput(path),
              allocationLine + "Created empty learn file.\n\n" + summaryLines(0, 0));
    // 1,048,576 records of 12 bytes make 12,582,912 bytes.
    EXPECT_EQ(std::filesystem::file_size(path), 12582912u);
    const LearnFileImage image = LearnFileImage::read(path);
    EXPECT_EQ(image.bytes(), LearnFileImage().bytes());
    // Nothing but the file itself is left in the directory.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(directory.path()))
        ++files;
    EXPECT_EQ(files, 1);
}

TEST_F(LearnFile, SavedBytesFollowTheFormat) {
    ScratchDirectory directory;
    const std::string path = directory.path() + "/book.bin";
    const HashKey white = keyAt(35, 0x8123456789), black = keyAt(524287, 0xFEDCBA9870);
    // Has the same home as the White key and so ends in slot 0 as well, but in the other side's
    // array: White's slot 0 is record 0 and Black's is record 1, so neither evicts the other.
    const HashKey blackAt35 = keyAt(35, 0x1111111111);
    bookAdd(White, white, 1234);
    bookAdd(Black, black, -5);
    bookAdd(Black, blackAt35, 77);
    ASSERT_EQ(saveLearnFile(path.c_str()), 0);
    const LearnFileImage image = LearnFileImage::read(path);
    ASSERT_EQ(image.bytes().size(), LearnFileImage::Bytes);
    // In an empty table a new key takes its last candidate (h AND 64).
    EXPECT_EQ(image.slotOf(White, white), 0u);
    EXPECT_EQ(image.value(White, 0), 1234);
    // Home 524287 has its low 19 bits all set, so h AND 64 is 64; home 35 lacks that bit and gives
    // slot 0.
    EXPECT_EQ(image.slotOf(Black, black), 64u);
    EXPECT_EQ(image.value(Black, 64), -5);
    EXPECT_EQ(image.slotOf(Black, blackAt35), 0u);
    EXPECT_EQ(image.valueOf(Black, blackAt35), 77);
    EXPECT_EQ(image.learnedCount(), 3);
    // The key's top byte and the value's sign byte, at their offsets.
    EXPECT_EQ(image.bytes()[0 * 12 + 5], 0x81);
    // Slot 64 of Black is record 129. The value -5 is FFFB in 16 bits, so its high byte, at offset
    // 9, is FF.
    EXPECT_EQ(image.bytes()[(2 * 64 + 1) * 12 + 9], 0xFF);
}

TEST_F(LearnFile, LoadReadsWhatTheFileHoldsAndKeepsItsBytes) {
    ScratchDirectory directory;
    const std::string path = directory.path() + "/book.bin";
    LearnFileImage image;
    image.put(White, 7, keyAt(7, 0x0123456789), 300);
    image.put(Black, 7, keyAt(7, 0x0123456789), -400);
    image.put(Black, 0, keyAt(0, 0x7777777777), 20000);
    // Spare bytes with content: kept as read and written back.
    std::vector<unsigned char> bytes = image.bytes();
    // Both bytes lie in record 0, outside the key (0-5) and the value (8-9). That record's value
    // stays 0, so it adds nothing to the count of learned positions below.
    bytes[6] = 0x5A, bytes[11] = 0xA5;
    {
        // Written by hand because LearnFileImage gives no way to change the spare bytes.
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    // Three values differ from 0, the negative one included. The highest, 20000, is still within
    // the limit, so no weeding alters the values looked up next.
    EXPECT_EQ(loadCapturingOutput(path), allocationLine + summaryLines(3, 20000));
    EXPECT_EQ(bookLookup(White, keyAt(7, 0x0123456789)), 300);
    EXPECT_EQ(bookLookup(Black, keyAt(7, 0x0123456789)), -400);
    EXPECT_EQ(bookLookup(Black, keyAt(0, 0x7777777777)), 20000);
    const std::string copy = directory.path() + "/copy.bin";
    ASSERT_EQ(saveLearnFile(copy.c_str()), 0);
    // Compares whole files, so the two spare bytes must survive the load and the save along with
    // the three records.
    EXPECT_EQ(LearnFileImage::read(copy).bytes(), bytes);
}

TEST_F(LearnFile, OnlyAHighestValueAbove20000Weeds) {
    ScratchDirectory directory;
    const std::string path = directory.path() + "/book.bin";
    const struct {
        int16_t highest;
        bool weeds;
    } cases[] = {{-25000, false}, {20000, false}, {20001, true}};
    // The highest value is picked by magnitude but reported with its sign, and of two equal
    // magnitudes the earlier record counts. With -25000 in White's slot 10 (record 20) and 25000
    // in Black's (record 21), the load reports -25000, which is not above 20000, so nothing is
    // weeded.
    for (const auto& c : cases) {
        LearnFileImage image;
        image.put(White, 9, keyAt(9, 0x4444444444), 100);
        image.put(White, 10, keyAt(10, 0x5555555555), c.highest);
        image.put(Black, 10, keyAt(10, 0x5555555555), -c.highest);  // same magnitude, later
        ASSERT_TRUE(image.write(path));
        // For 20001 the summary still shows 20001, the value as it stood before weeding reduced
        // the entries.
        EXPECT_EQ(loadCapturingOutput(path), allocationLine + summaryLines(3, c.highest));
        // Weeding takes a tenth off: 100 becomes 90. An untouched 100 shows that no weeding ran.
        EXPECT_EQ(bookLookup(White, keyAt(9, 0x4444444444)), c.weeds ? 90 : 100) << c.highest;
        // Weeding is in memory only.
        EXPECT_EQ(LearnFileImage::read(path).value(White, 9), 100);
    }
}

// A file of another size is not taken for a learn file: it is renamed
// aside whole (never padded or cut), and the book starts empty.
TEST_F(LearnFile, WrongSizeFileIsPutAsideAndTheBookStartsEmpty) {
    LearnFileImage image;
    image.put(Black, 0, keyAt(0, 0x1000000000), 11);
    image.put(White, 1, keyAt(1, 0x2000000000), 22);
    const std::vector<unsigned char> whole = image.bytes();
    std::vector<unsigned char> longer = whole;
    longer.resize(whole.size() + 12, 0x7F);
    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
        bool earlierAside;  // a ".bad" of an earlier load is there already
    } cases[] = {
        {"short", std::vector<unsigned char>(whole.begin(), whole.begin() + 3 * 12 + 5), false},
        {"long", longer, false},
        {"empty", {}, true},
    };
    for (const auto& c : cases) {
        ScratchDirectory directory;
        const std::string path = directory.path() + "/tw-C10.3.bin";
        const std::string aside = path + (c.earlierAside ? ".bad.1" : ".bad");
        if (c.earlierAside) directory.writeFile("tw-C10.3.bin.bad", "earlier");
        directory.writeFile("tw-C10.3.bin", std::string(c.bytes.begin(), c.bytes.end()));
        EXPECT_EQ(loadCapturingOutput(path), allocationLine + "Book: the learn file " + path +
                                                 " has " + std::to_string(c.bytes.size()) +
                                                 " bytes instead of 12582912: it is kept as " +
                                                 aside + ", and the book starts empty.\n" +
                                                 "Created empty learn file.\n\n" +
                                                 summaryLines(0, 0))
            << c.what;
        EXPECT_EQ(bookLookup(White, keyAt(1, 0x2000000000)), 0) << c.what;
        EXPECT_EQ(LearnFileImage::read(aside).bytes(), c.bytes) << c.what;
        EXPECT_EQ(LearnFileImage::read(path).bytes(), LearnFileImage().bytes()) << c.what;
        if (c.earlierAside) {
            EXPECT_EQ(LearnFileImage::read(path + ".bad").bytes().size(), 7u) << c.what;
        }
    }
}

TEST_F(LearnFile, SecondLoadDropsWhatWasNotSaved) {
    ScratchDirectory directory;
    const std::string path = directory.path() + "/book.bin";
    // Creates the empty file, so the second load finds one and does not print the line about
    // creating it.
    loadCapturingOutput(path);
    bookAdd(White, 0x6666666666660066ull, 50);
    EXPECT_EQ(loadCapturingOutput(path), allocationLine + summaryLines(0, 0));
    EXPECT_EQ(bookLookup(White, 0x6666666666660066ull), 0);
}

TEST_F(LearnFile, UncreatableFileIsReportedAndTheTableStays) {
    const std::string path = "/nonexistent-directory/tw-C10.3.bin";
    int32_t status = 0;
    const std::string output = loadCapturingOutput(path, &status);
    // A file that cannot be created does not fail the load: the status is 0 and the table remains
    // usable, as the addition below shows.
    EXPECT_EQ(status, 0);
    EXPECT_EQ(output, allocationLine + "Book: cannot write the learn file " + path +
                          " (No such file or directory); the table is kept in memory only.\n" +
                          summaryLines(0, 0));
    bookAdd(White, 0x6666666666660066ull, 50);
    EXPECT_EQ(bookLookup(White, 0x6666666666660066ull), 50);
}

TEST_F(LearnFile, AllocationFailureIsReported) {
    // The replacement allocator stays in force until it is reset with nullptr, so the test has to
    // restore it before it ends.
    setBookArrayAllocator([](std::size_t) -> void* { return nullptr; });
    ScratchDirectory directory;
    int32_t status = 0;
    EXPECT_EQ(loadCapturingOutput(directory.path() + "/book.bin", &status),
              "Not enough memory for the learn/book table: the book is off.\n");
    EXPECT_EQ(status, -1);
    // The load gives up before it touches the disk, so no empty learn file is left behind.
    EXPECT_FALSE(std::filesystem::exists(directory.path() + "/book.bin"));
    setBookArrayAllocator(nullptr);
}

TEST_F(LearnFile, LearnWithoutMemoryLeavesTheBookOff) {
    setBookArrayAllocator([](std::size_t) -> void* { return nullptr; });
    game.state.bookMode = 0;
    ::testing::internal::CaptureStdout();
    executeCommand(game, "learn");
    // The exact match also shows that the command does not go on to announce that learning is on.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Not enough memory for the learn/book table: the book is off.\n");
    EXPECT_EQ(game.state.bookMode, 0);
    setBookArrayAllocator(nullptr);
}

// Runs a save in a child process whose files may grow to 1 MB only, so the
// write fails part-way: with SIGXFSZ ignored the write reports the error,
// with its default action the process dies in the middle of the save.
// Returns the child's exit status (128 + signal for a death).
int saveWithSizeLimit(const std::string& path, bool dieOnLimit) {
    // The child inherits a copy of the stdio buffer; text still waiting in it could otherwise be
    // printed twice.
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, dieOnLimit ? SIG_DFL : SIG_IGN);
        // 1 MiB is a twelfth of the full file, so the limit is hit well inside the records.
        const rlimit limit{1 << 20, 1 << 20};
        setrlimit(RLIMIT_FSIZE, &limit);
        // Changes only the child's copy of the table. Its contents now differ from the saved file,
        // so a file wrongly replaced would show up in the byte comparison.
        bookAdd(White, 0x6666666666660066ull, 50);
        // _exit leaves without running the test program's exit handlers in the child. Status 3
        // stands for a save that reported failure, distinct from 0 and from the 128 + signal
        // codes.
        _exit(saveLearnFile(path.c_str()) == 0 ? 0 : 3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST_F(LearnFile, InterruptedSaveLeavesThePreviousFileIntact) {
    ScratchDirectory directory;
    const std::string path = directory.path() + "/tw-C10.3.bin";
    bookAdd(Black, 0x1234567890120012ull, 99);
    ASSERT_EQ(saveLearnFile(path.c_str()), 0);
    // Taken after a complete save; both failing saves are measured against these same bytes.
    const auto before = LearnFileImage::read(path).bytes();
    EXPECT_EQ(saveWithSizeLimit(path, false), 3);
    EXPECT_EQ(LearnFileImage::read(path).bytes(), before);
    // Here the child dies inside the save and cannot clean up or restore anything, so the old file
    // must not have been touched up to that point.
    EXPECT_EQ(saveWithSizeLimit(path, true), 128 + SIGXFSZ);
    EXPECT_EQ(LearnFileImage::read(path).bytes(), before);
}

// A learn file reached through symbolic links is saved into the file at
// their end: the links stay links and no temporary file is left anywhere.
TEST_F(LearnFile, SaveGoesThroughSymbolicLinksToTheirTarget) {
    const struct {
        const char* what;
        std::vector<std::string> links;  // from the learn file's name on
    } cases[] = {
        {"relative link", {"../data/real.bin"}},
        {"absolute link", {"@/data/real.bin"}},
        {"link to a link", {"second.bin", "../data/real.bin"}},
    };
    for (const auto& c : cases) {
        ScratchDirectory directory;
        std::filesystem::create_directory(directory.file("program"));
        std::filesystem::create_directory(directory.file("data"));
        const std::string name = directory.file("program/tw-C10.3.bin");
        std::string link = name;
        for (std::string target : c.links) {
            if (target[0] == '@') target = directory.path() + target.substr(1);
            std::filesystem::create_symlink(target, link);
            link = (std::filesystem::path(link).parent_path() / target).string();
        }
        // The first load creates the target; the save then fills it.
        loadCapturingOutput(name);
        const std::string real = directory.file("data/real.bin");
        ASSERT_EQ(LearnFileImage::read(real).bytes(), LearnFileImage().bytes()) << c.what;
        bookAdd(White, keyAt(5, 0x5555555555), 55);
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(saveLearnFile(name.c_str()), 0) << c.what;
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << c.what;
        EXPECT_TRUE(std::filesystem::is_symlink(name)) << c.what;
        EXPECT_EQ(LearnFileImage::read(real).valueOf(White, keyAt(5, 0x5555555555)), 55) << c.what;
        EXPECT_EQ(directory.names("data"), std::vector<std::string>{"real.bin"}) << c.what;
        EXPECT_EQ(directory.names("program").size(), c.links.size()) << c.what;
    }
}

// A save keeps the file's mode, whatever the process's umask would give a
// new file.
TEST_F(LearnFile, SaveKeepsTheFileMode) {
    const mode_t umaskBefore = umask(022);
    for (const mode_t mode : {0600, 0640, 0664, 0604}) {
        ScratchDirectory directory;
        const std::string path = directory.file("tw-C10.3.bin");
        ASSERT_TRUE(LearnFileImage().write(path));
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        ASSERT_EQ(allocateBookTable(), 0);
        bookAdd(Black, keyAt(9, 0x9999999999), 9);
        ASSERT_EQ(saveLearnFile(path.c_str()), 0);
        struct stat status;
        ASSERT_EQ(stat(path.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, mode);
        EXPECT_EQ(LearnFileImage::read(path).valueOf(Black, keyAt(9, 0x9999999999)), 9);
    }
    // A new file gets the ordinary mode of new files.
    ScratchDirectory directory;
    ASSERT_EQ(saveLearnFile(directory.file("new.bin").c_str()), 0);
    struct stat status;
    ASSERT_EQ(stat(directory.file("new.bin").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0644u);
    umask(umaskBefore);
}

// A file with a second name (a hard link) is written in place, so that both
// names keep showing the same, new content.
TEST_F(LearnFile, HardLinkedFileIsWrittenInPlace) {
    ScratchDirectory directory;
    const std::string path = directory.file("tw-C10.3.bin"), other = directory.file("copy.bin");
    ASSERT_TRUE(LearnFileImage().write(path));
    std::filesystem::create_hard_link(path, other);
    bookAdd(White, keyAt(3, 0x3333333333), 33);
    ASSERT_EQ(saveLearnFile(path.c_str()), 0);
    EXPECT_EQ(LearnFileImage::read(other).valueOf(White, keyAt(3, 0x3333333333)), 33);
    EXPECT_EQ(std::filesystem::hard_link_count(path), 2u);
    EXPECT_EQ(directory.names(), (std::vector<std::string>{"copy.bin", "tw-C10.3.bin"}));
}

// Only temporary files of the learn file's own naming whose process has
// ended are removed; this process's, a running one's and other names stay.
TEST_F(LearnFile, StaleTemporariesOfEndedProcessesAreRemoved) {
    ScratchDirectory directory;
    const std::string ended = std::to_string(endedProcessId());
    const std::string own = std::to_string(getpid()), running = std::to_string(getppid());
    const std::vector<std::string> kept{"other.bin." + ended + ".tmp",
                                        "tw-C10.3.bin",
                                        "tw-C10.3.bin." + ended + ".tmp.old",
                                        "tw-C10.3.bin." + own + ".tmp",
                                        "tw-C10.3.bin." + running + ".tmp",
                                        "tw-C10.3.bin.x" + ended + ".tmp",
                                        "tw-C10.3.bin.tmp"};
    for (const auto& name : kept) directory.writeFile(name, "x");
    directory.writeFile("tw-C10.3.bin." + ended + ".tmp", "partial");
    // A link of that naming goes as a link; what it points to stays.
    const std::string link = "tw-C10.3.bin." + std::to_string(endedProcessId()) + ".tmp";
    std::filesystem::create_symlink("tw-C10.3.bin", directory.file(link));
    EXPECT_EQ(removeStaleTemporaries(directory.file("tw-C10.3.bin").c_str()), 2);
    std::vector<std::string> expected = kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(directory.names(), expected);
}

// A termination request during a save waits for it: the child holds
// termination as the save does, is sent SIGTERM, writes its file and only
// then ends by the signal.
TEST(HeldTermination, RequestEndsTheProcessOnlyWhenReleased) {
    ScratchDirectory directory;
    const std::string marker = directory.path() + "/written";
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        holdTermination();
        // The signal arrives while termination is held. Had it ended the process here, the marker
        // would never be written.
        kill(getpid(), SIGTERM);
        std::FILE* file = std::fopen(marker.c_str(), "w");
        std::fputs("done", file);
        std::fclose(file);
        releaseTermination();
        // Reached only if the release does not end the process; the parent then sees a normal exit
        // and the signal check fails.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    // The marker is written after the signal was sent, so its presence proves that the request
    // waited.
    EXPECT_TRUE(std::filesystem::exists(marker));
}

}  // namespace
