// Runs of the tbgen program as a user makes them: a whole set with --all,
// each class solved once, the classes a class leads to read from the files
// already made; an interrupted run picked up again; the tables the same
// whatever the number of threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "build_kind.h"
#include "child_process.h"
#include "emd_reader.h"

namespace {

namespace fs = std::filesystem;

struct TbgenRun {
    int status = -1;
    std::vector<std::string> lines;
    // Lines that start with the text.
    int count(const std::string& start) const {
        return static_cast<int>(
            std::count_if(lines.begin(), lines.end(),
                          [&](const std::string& l) { return l.rfind(start, 0) == 0; }));
    }
    std::string text() const {
        std::string all;
        for (const std::string& line : lines) all += line + "\n";
        return all;
    }
};

TbgenRun tbgen(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {TBGEN_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ChildProcess child(argv, "", true);
    TbgenRun run;
    child.waitFor([](const std::string&) { return false; }, 15 * 60 * 1000, &run.lines);
    run.status = child.waitExit(60 * 1000).value_or(-1);
    return run;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class TemporaryDirectory {
  public:
    TemporaryDirectory() {
        char pattern[] = "/tmp/tbgen-run-XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~TemporaryDirectory() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }
    std::string string() const { return path_.string(); }

  private:
    fs::path path_;
};

const std::vector<std::string> ThreeMen = {"kpk", "knk", "kbk", "krk", "kqk"};

std::vector<std::string> filesIn(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& file : fs::directory_iterator(directory))
        names.push_back(file.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(TbgenRuns, AllSolvesEachClassOnceAndPicksUpWhereItStopped) {
    TemporaryDirectory tables;
    const TbgenRun first = tbgen({"--all", "3", "--threads", "2", tables.string()});
    ASSERT_EQ(first.status, 0) << first.text();
    for (const std::string& signature : ThreeMen)
        EXPECT_EQ(first.count(signature + " solved"), 1) << signature << "\n" << first.text();
    // Compressed by default, every file under its own name beside the
    // class's summary, nothing left over.
    std::vector<std::string> sortedExpected;
    for (const std::string& signature : ThreeMen)
        for (const char* ending : {".nbb.emd", ".nbw.emd", ".txt"})
            sortedExpected.push_back(signature + ending);
    std::sort(sortedExpected.begin(), sortedExpected.end());
    EXPECT_EQ(filesIn(tables.path()), sortedExpected);
    const std::string kqk = readFile(tables.path() / "kqk.nbw.emd");
    const std::string krk = readFile(tables.path() / "krk.nbb.emd");

    // TbgenRun again: everything is kept.
    const TbgenRun again = tbgen({"--all", "3", "--threads", "2", tables.string()});
    ASSERT_EQ(again.status, 0) << again.text();
    EXPECT_EQ(again.count("kpk solved") + again.count("kqk solved") + again.count("krk solved"), 0)
        << again.text();
    EXPECT_EQ(again.count("kqk: kept"), 1) << again.text();

    // An interrupted run: one table missing with its half-written temporary
    // file beside it, another cut short. Those two classes are made again,
    // the temporary file gives way to the whole table, the rest is kept.
    fs::remove(tables.path() / "kqk.nbw.emd");
    std::ofstream(tables.path() / "kqk.nbw.emd.part", std::ios::binary) << kqk.substr(0, 900);
    fs::resize_file(tables.path() / "krk.nbb.emd", krk.size() - 10);
    const TbgenRun resumed = tbgen({"--all", "3", "--threads", "2", tables.string()});
    ASSERT_EQ(resumed.status, 0) << resumed.text();
    EXPECT_EQ(resumed.count("kqk solved"), 1) << resumed.text();
    EXPECT_EQ(resumed.count("krk solved"), 1) << resumed.text();
    EXPECT_EQ(
        resumed.count("kpk solved") + resumed.count("knk solved") + resumed.count("kbk solved"), 0)
        << resumed.text();
    EXPECT_EQ(filesIn(tables.path()), sortedExpected);
    EXPECT_EQ(readFile(tables.path() / "kqk.nbw.emd"), kqk);
    EXPECT_EQ(readFile(tables.path() / "krk.nbb.emd"), krk);
}

// krkp leads to kpk and krk by captures and to kqkr, krkr, krkb and krkn by
// the pawn's promotions (kqkr with the colours exchanged), which lead to
// kqk, kbk and knk in turn.
TEST(TbgenRuns, NamedClassReadsWhatIsMadeAndSolvesTheRestOnce) {
    if (Sanitized) GTEST_SKIP() << "four-man tables are made in the Release pass";
    TemporaryDirectory one, several;
    ASSERT_EQ(tbgen({"--all", "3", one.string()}).status, 0);
    fs::copy(one.path(), several.path(), fs::copy_options::recursive);
    const TbgenRun single = tbgen({"--plain", "--threads", "1", one.string(), "krkp"});
    ASSERT_EQ(single.status, 0) << single.text();
    // Every three-man class is read, once, none solved again.
    for (const std::string& signature : ThreeMen) {
        EXPECT_EQ(single.count(signature + " solved"), 0) << single.text();
        EXPECT_EQ(single.count("read " + one.string() + "/" + signature + ".nbw.emd"), 1)
            << signature << "\n"
            << single.text();
    }
    for (const char* signature : {"krkp", "kqkr", "krkr", "krkb", "krkn"})
        EXPECT_EQ(single.count(std::string(signature) + " solved"), 1) << single.text();
    // Only the named class is written.
    EXPECT_TRUE(fs::exists(one.path() / "krkp.nbw"));
    EXPECT_FALSE(fs::exists(one.path() / "kqkr.nbw"));

    // The same tables on three threads.
    const TbgenRun threads = tbgen({"--plain", "--threads", "3", several.string(), "krkp"});
    ASSERT_EQ(threads.status, 0) << threads.text();
    for (const char* name : {"krkp.nbw", "krkp.nbb"}) {
        const std::string bytes = readFile(one.path() / name);
        EXPECT_EQ(bytes.size(), std::string(name) == "krkp.nbw" ? 5072736u : 4981504u);
        EXPECT_TRUE(bytes == readFile(several.path() / name)) << name;
    }
}

TEST(TbgenRuns, RefusesWhatItCannotDo) {
    TemporaryDirectory tables;
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"--all", "6", tables.string()},
                                               {"--all", "2", tables.string()},
                                               {"--all", "3"},
                                               {"--threads", "0", tables.string(), "kqk"},
                                               {tables.string(), "kqkqq"},
                                               {tables.string(), "knnknn"}}) {
        const TbgenRun run = tbgen(arguments);
        EXPECT_EQ(run.status, 2) << arguments.front() << "\n" << run.text();
    }
    // A budget too small for a class is said so, and nothing is written.
    const TbgenRun tight = tbgen({"--memory", "0.01", tables.string(), "kqk"});
    EXPECT_EQ(tight.status, 1) << tight.text();
    EXPECT_NE(tight.text().find("kqk does not fit in 0.01 GB"), std::string::npos) << tight.text();
    EXPECT_TRUE(filesIn(tables.path()).empty());
}

}  // namespace

// kppkp reaches one move beyond what a byte holds: seven positions with the
// weak side to move are lost after 127 moves, and the engine knows them by
// their entries. The generator must find exactly those. Making kppkp takes
// the tables of eight five-man classes its promotions lead to: hours from
// nothing on two cores, so only on request, and from a directory of made
// tables (TABLE_TOOLS_TABLES, for instance one filled by tbgen --all 5) when
// one is named.
TEST(TbgenRuns, KppkpLossesBeyondTheScaleAreTheEnginesSeven) {
    if (Sanitized || !std::getenv("TABLE_TOOLS_HEAVY_TESTS"))
        GTEST_SKIP() << "set TABLE_TOOLS_HEAVY_TESTS=1 to make kppkp (TABLE_TOOLS_TABLES: "
                        "a directory with the tables it leads to)";
    TemporaryDirectory tables;
    if (const char* made = std::getenv("TABLE_TOOLS_TABLES"))
        for (const auto& file : fs::directory_iterator(made)) {
            const std::string name = file.path().filename().string();
            if (name.rfind("kppkp.", 0) != 0 && name.find(".part") == std::string::npos)
                fs::create_symlink(fs::absolute(file.path()), tables.path() / name);
        }
    const TbgenRun run = tbgen({"--compress", tables.string(), "kppkp"});
    ASSERT_EQ(run.status, 0) << run.text();
    EXPECT_EQ(run.count("kppkp: 7 positions lost after 127 moves"), 1) << run.text();
    std::string error;
    const std::string file = readFile(tables.path() / "kppkp.nbb.emd");
    std::optional<EmdContents> contents =
        readEmd(std::vector<uint8_t>(file.begin(), file.end()), &error);
    ASSERT_TRUE(contents) << error;
    for (uint32_t entry :
         {56802428u, 56811076u, 56849992u, 56858640u, 59592489u, 67775659u, 71071628u})
        EXPECT_EQ(static_cast<int8_t>(contents->table.at(entry)), -127) << entry;
}
