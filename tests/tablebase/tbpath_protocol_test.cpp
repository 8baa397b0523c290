// "tbpath" as an interface sends it, over the real engine's pipes: the
// report of what was found, a broken file ending the program with its
// message and exit status 1, and play going on after a table vanishes.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "compressed_writer.h"
#include "table_directory.h"

namespace {

constexpr int TimeoutMs = 30000;

using Lines = std::vector<std::string>;

std::string compressedKqk(size_t bytes, int32_t blockBits = 13) {
    CompressedTableRecipe recipe;
    recipe.data.assign(bytes, 0);
    for (size_t i = 0; i < bytes; i += 7) recipe.data[i] = static_cast<uint8_t>(i % 5);
    recipe.blockBits = blockBits;
    for (uint32_t& distance : recipe.distances)
        distance = std::min(distance, (1u << blockBits) - 1);
    return writeCompressedTable(recipe);
}

// Runs the engine in an empty directory with the commands and returns every
// line it printed until it ended, and its exit status.
Lines runToEnd(const Lines& commands, std::optional<int>& status) {
    TableDirectory workdir;
    ChildProcess engine({TARNWICK_PATH}, workdir.path());
    for (const std::string& command : commands) engine.send(command);
    Lines lines;
    while (auto line = engine.readLine(TimeoutMs)) lines.push_back(*line);
    status = engine.waitExit(TimeoutMs);
    return lines;
}

bool contains(const Lines& lines, const std::string& wanted) {
    return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}

TEST(TbpathProtocol, BrokenFilesEndTheProgram) {
    const std::string good = compressedKqk(25629);
    const CompressedTableLayout layout = layoutOf(good);
    std::string changedIndex = good;
    changedIndex[layout.areaOne] = static_cast<char>(changedIndex[layout.areaOne] ^ 0x10);
    std::string wrongSignature = good;
    wrongSignature[0] = 'c';
    const struct {
        const char* name;
        std::string content;
        const char* message;  // after "*** ", the file name in place of %s
    } cases[] = {
        {"kpk.nbw", std::string(81663, '\0'), "*** %s corrupted"},
        {"kqk.nbw.emd", changedIndex, "*** Unable to read %s - file broken"},
        {"kqk.nbw.emd", compressedKqk(25629, 12), "*** %s: Unsupported block size 4096"},
        {"kqk.nbw.emd", wrongSignature, "*** Unable to read %s - read error"},
        {"kqk.nbw.emd", good.substr(0, 40), "*** Unable to read %s - read error"},
        {"kqk.nbw.emd", compressedKqk(25628), "*** %s corrupted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        TableDirectory tables;
        tables.write(c.name, c.content);
        std::string message = c.message;
        message.replace(message.find("%s"), 2, tables.file(c.name));
        std::optional<int> status;
        const Lines lines = runToEnd({"tbpath " + tables.path(), "ping 1"}, status);
        EXPECT_TRUE(contains(lines, "Checking for Tablebase Files"));
        EXPECT_TRUE(contains(lines, message)) << ::testing::PrintToString(lines);
        EXPECT_FALSE(contains(lines, "pong 1"));
        EXPECT_EQ(status, 1);
    }
}

// The reader of the report lines of one search; false on time-out.
bool searchReport(ChildProcess& engine, Lines& seen) {
    return engine.waitFor([](const std::string& line) { return line.rfind("move ", 0) == 0; },
                          TimeoutMs, &seen);
}

std::string lineStarting(const Lines& lines, const std::string& prefix) {
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0) return line;
    return "";
}

TEST(TbpathProtocol, VanishedTableLeavesTheEnginePlaying) {
    TableDirectory tables, workdir;
    tables.write("krk.nbw", std::vector<uint8_t>(27030, 0));
    tables.write("krk.nbb", std::vector<uint8_t>(28644, 0));
    ChildProcess engine({TARNWICK_PATH}, workdir.path());
    engine.send("tbpath " + tables.path());
    ASSERT_TRUE(engine.waitForPrefix("Including 3-man Endgame Table Bases", TimeoutMs));
    tables.remove("krk.nbw");
    tables.remove("krk.nbb");
    engine.send("new");
    engine.send("setboard 8/8/8/4k3/8/8/8/R3K3 w - - 0 1");
    engine.send("sd 6");
    engine.send("go");
    Lines seen;
    ASSERT_TRUE(searchReport(engine, seen));
    const std::string report = lineStarting(seen, "EGTB      : ");
    EXPECT_EQ(report.find("TBProbes: 0 "), std::string::npos) << report;
    EXPECT_NE(report.find("TBHits: 0 "), std::string::npos) << report;
    engine.send("quit");
    EXPECT_EQ(engine.waitExit(TimeoutMs), 0);
}

}  // namespace
