// Where the learn file lives when the engine runs in a directory its user
// may not write (an installed program's own, as an adapter starts it): the
// user's data directory, or the learn file itself when that is writable;
// and the temporary files of cut-off saves removed at start-up. The
// engine runs as nobody in a directory of root's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "book_fixture.h"
#include "engine_session.h"
#include "learn_file_image.h"
#include "unprivileged.h"

namespace {

namespace fs = std::filesystem;

using FileLocations = BookTest;

// An installed engine: bin/ with a copy of the engine, root's and not
// writable for nobody, and home/, nobody's own.
class InstalledEngine {
  public:
    InstalledEngine() {
        fs::permissions(root_.path(), fs::perms(0755));
        fs::create_directory(bin());
        fs::copy_file(enginePath(), bin() + "/tarnwick");
        fs::permissions(bin(), fs::perms(0755));
        fs::create_directory(home());
        giveToNobody(home());
    }
    std::string bin() const { return root_.file("bin"); }
    std::string home() const { return root_.file("home"); }
    std::vector<std::string> names(const std::string& directory) const {
        return root_.names(directory);
    }

    // The engine as nobody in bin/, with the environment changes given;
    // the start-up's files line goes to filesLine.
    std::unique_ptr<EngineSession> start(const std::vector<std::string>& environment,
                                         std::string& filesLine) const {
        auto engine = std::make_unique<EngineSession>(std::vector<std::string>{}, false, bin(),
                                                      asNobody(environment, bin() + "/tarnwick"));
        Lines seen;
        EXPECT_TRUE(engine->waitForPrefix("Created space", &seen));
        filesLine = lineWithPrefix(seen, "# Files: ");
        return engine;
    }

  private:
    ScratchDirectory root_;
};

const std::string bookLine = "Created space for 1048576 learn/book table entries. ";

// A short game won by Black in learn mode, then "quit": the learn file
// gets 3 for the start position. Returns the exit status.
int learnOneGameAndQuit(EngineSession& engine, const Lines& expectedLoad) {
    EXPECT_EQ(engine.exchange({"learn"}), expectedLoad);
    engine.exchange({"new", "force", "e2e4", "e7e5", "result 0-1"});
    engine.send("quit");
    return engine.process().waitExit(answerTimeoutMs).value_or(-1);
}

const Lines createdLoad{bookLine,
                        "Created empty learn file.",
                        "",
                        "Book: Learned positions: 0 ",
                        "Book: Highest value    : 0 ",
                        "",
                        "Learning is on."};

TEST_F(FileLocations, LearnFileGoesToTheUserDataDirectory) {
    if (const std::string why = whyNobodyCannotRun(); !why.empty()) GTEST_SKIP() << why;
    const struct {
        const char* what;
        std::vector<std::string> environment;  // "@" stands for home/
        const char* directory;                 // of the learn file, below home/
    } cases[] = {
        {"XDG_DATA_HOME", {"-u", "XDG_CONFIG_HOME", "XDG_DATA_HOME=@/data"}, "data/tarnwick"},
        {"HOME",
         {"-u", "XDG_DATA_HOME", "-u", "XDG_CONFIG_HOME", "HOME=@"},
         ".local/share/tarnwick"},
        {"relative XDG_DATA_HOME",
         {"-u", "XDG_CONFIG_HOME", "XDG_DATA_HOME=data", "HOME=@"},
         ".local/share/tarnwick"},
    };
    for (const auto& c : cases) {
        InstalledEngine installed;
        std::vector<std::string> environment;
        for (std::string word : c.environment) {
            const std::size_t at = word.find('@');
            if (at != std::string::npos) word.replace(at, 1, installed.home());
            environment.push_back(word);
        }
        const std::string directory = installed.home() + "/" + c.directory;
        const std::string learnFile = directory + "/tw-C10.3.bin";
        std::string filesLine;
        auto engine = installed.start(environment, filesLine);
        EXPECT_EQ(filesLine, "# Files: settings none; learn file " + learnFile) << c.what;
        EXPECT_EQ(learnOneGameAndQuit(*engine, createdLoad), 0) << c.what;
        EXPECT_EQ(LearnFileImage::read(learnFile).valueOf(White, reachedBy({}).key), 3) << c.what;
        // Made for the user alone; nothing written beside the program.
        EXPECT_EQ(fs::status(directory).permissions(), fs::perms(0700)) << c.what;
        EXPECT_EQ(installed.names("bin"), std::vector<std::string>{"tarnwick"}) << c.what;
    }
}

// A learn file the user may write stays where it is, even in a directory
// the user may not write: it is saved in place, as it is (owner and mode).
TEST_F(FileLocations, WritableLearnFileInAReadOnlyDirectoryIsSavedInPlace) {
    if (const std::string why = whyNobodyCannotRun(); !why.empty()) GTEST_SKIP() << why;
    InstalledEngine installed;
    const std::string learnFile = installed.bin() + "/tw-C10.3.bin";
    ASSERT_TRUE(LearnFileImage().write(learnFile));
    ASSERT_TRUE(giveToNobody(learnFile));
    fs::permissions(learnFile, fs::perms(0640));
    std::string filesLine;
    auto engine = installed.start({"XDG_DATA_HOME=" + installed.home()}, filesLine);
    EXPECT_EQ(filesLine, "# Files: settings none; learn file tw-C10.3.bin");
    const Lines load{bookLine, "Book: Learned positions: 0 ", "Book: Highest value    : 0 ", "",
                     "Learning is on."};
    EXPECT_EQ(learnOneGameAndQuit(*engine, load), 0);
    EXPECT_EQ(LearnFileImage::read(learnFile).valueOf(White, reachedBy({}).key), 3);
    EXPECT_EQ(installed.names("bin"), (std::vector<std::string>{"tarnwick", "tw-C10.3.bin"}));
    EXPECT_EQ(fs::status(learnFile).permissions(), fs::perms(0640));
    EXPECT_TRUE(installed.names("home").empty());
}

// With nowhere to write (no user directory known, no writable learn file)
// the save, by a temporary file and then in place, fails with the one
// write-error message, and "quit" ends with status 1.
TEST_F(FileLocations, NowhereToWriteReportsTheWriteError) {
    if (const std::string why = whyNobodyCannotRun(); !why.empty()) GTEST_SKIP() << why;
    InstalledEngine installed;
    std::string filesLine;
    auto engine =
        installed.start({"-u", "XDG_DATA_HOME", "-u", "XDG_CONFIG_HOME", "-u", "HOME"}, filesLine);
    EXPECT_EQ(filesLine, "# Files: settings none; learn file tw-C10.3.bin");
    const std::string failure =
        "Book: cannot write the learn file tw-C10.3.bin (Permission denied); the table is kept "
        "in memory only.";
    const Lines load{
        bookLine, failure,          "Book: Learned positions: 0 ", "Book: Highest value    : 0 ",
        "",       "Learning is on."};
    EXPECT_EQ(engine->exchange({"learn"}), load);
    engine->send("quit");
    EXPECT_EQ(engine->process().readLine(answerTimeoutMs), failure);
    EXPECT_EQ(engine->process().waitExit(answerTimeoutMs), 1);
    EXPECT_EQ(installed.names("bin"), std::vector<std::string>{"tarnwick"});
}

// A learn file that cannot be read, or one of the wrong size that cannot be
// renamed aside, is left exactly as it is and the book stays off (an empty
// table saved over it would lose it).
TEST_F(FileLocations, LearnFileThatCannotBeUsedIsLeftAlone) {
    if (const std::string why = whyNobodyCannotRun(); !why.empty()) GTEST_SKIP() << why;
    const struct {
        const char* what;
        bool writableDirectory;  // bin/ given to nobody
        std::size_t bytes;
        bool nobodysFile;  // else root's, mode 0600
        std::string refusal;
    } cases[] = {
        {"unreadable", true, LearnFileImage::Bytes, false,
         "Book: cannot read the learn file tw-C10.3.bin (Permission denied): the book is off."},
        {"wrong size in a read-only directory", false, 100, true,
         "Book: the learn file tw-C10.3.bin has 100 bytes instead of 12582912 and cannot be "
         "renamed (Permission denied): the book is off."},
    };
    for (const auto& c : cases) {
        InstalledEngine installed;
        const std::string learnFile = installed.bin() + "/tw-C10.3.bin";
        const std::string content(c.bytes, '\x11');
        {
            std::FILE* file = std::fopen(learnFile.c_str(), "wb");
            std::fwrite(content.data(), 1, content.size(), file);
            std::fclose(file);
        }
        fs::permissions(learnFile, fs::perms(0600));
        if (c.nobodysFile) giveToNobody(learnFile);
        if (c.writableDirectory) giveToNobody(installed.bin());
        std::string filesLine;
        auto engine = installed.start({"XDG_DATA_HOME=" + installed.home()}, filesLine);
        EXPECT_EQ(filesLine, "# Files: settings none; learn file tw-C10.3.bin") << c.what;
        EXPECT_EQ(engine->exchange({"learn"}), (Lines{bookLine, c.refusal})) << c.what;
        engine->quit();
        EXPECT_EQ(installed.names("bin"), (std::vector<std::string>{"tarnwick", "tw-C10.3.bin"}))
            << c.what;
        std::FILE* file = std::fopen(learnFile.c_str(), "rb");
        std::string after(c.bytes + 1, '\0');
        after.resize(std::fread(after.data(), 1, after.size(), file));
        std::fclose(file);
        EXPECT_TRUE(after == content) << c.what;
    }
}

// What a save cut off by a kill left beside the learn file goes at the next
// start; a running save's temporary file stays.
TEST_F(FileLocations, StartUpRemovesStaleTemporaryFiles) {
    ScratchDirectory directory;
    ASSERT_TRUE(LearnFileImage().write(directory.file("tw-C10.3.bin")));
    const std::string stale = "tw-C10.3.bin." + std::to_string(endedProcessId()) + ".tmp";
    const std::string running = "tw-C10.3.bin." + std::to_string(getpid()) + ".tmp";
    directory.writeFile(stale, "cut off");
    directory.writeFile(running, "being written");
    EngineSession engine({}, true, directory.path());
    EXPECT_EQ(directory.names(), (std::vector<std::string>{"tw-C10.3.bin", running}));
    engine.quit();
}

}  // namespace
