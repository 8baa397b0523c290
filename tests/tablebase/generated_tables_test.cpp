// End to end over tables the project's own generator computes: the plain and
// the compressed form of each table read alike entry by entry, and the
// engine, told where they lie, mates from KQK and KRK positions in exactly
// the number of moves the tables give, playing both sides.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "build_kind.h"
#include "child_process.h"
#include "retrograde.h"
#include "table_directory.h"
#include "table_encoder.h"
#include "table_files.h"
#include "tablebase/probe.h"
#include "tablebase/registry.h"
#include "tablebase/tb_index.h"

namespace {

constexpr int TimeoutMs = 60000;

std::string captured(const std::function<void()>& statement) {
    ::testing::internal::CaptureStdout();
    statement();
    return ::testing::internal::GetCapturedStdout();
}

// The generated tables of a few classes, plain in one directory and
// compressed in another, made once for the whole program.
struct GeneratedTables {
    tbgen::TableSolver solver;
    TableDirectory plain, compressed;
    std::vector<int32_t> ids;

    explicit GeneratedTables(const std::vector<const char*>& signatures) {
        for (const char* signature : signatures) {
            const int32_t id = tbClassOfSignature(signature);
            ids.push_back(id);
            const tbgen::SolvedClass& solved = solver.solve(id);
            for (int side : tbgen::tableSides(id)) {
                const std::vector<uint8_t> table = tbgen::tableBytes(solved, side);
                const std::string name = tbgen::tableFileName(id, side);
                plain.write(name, table);
                compressed.write(name + ".emd", emd::encodeTable(table));
            }
        }
    }
};

GeneratedTables& tables() {
    static GeneratedTables generated({"kqk", "krk", "kpk"});
    return generated;
}

// Generating and compressing tables is many times slower in the sanitizer
// build; the decoder's own tests cover it there.
TEST(GeneratedTableProbes, PlainAndCompressedFormsReadAlike) {
    if (Sanitized) GTEST_SKIP() << "generated tables are tested in the Release build";
    GeneratedTables& generated = tables();
    std::map<std::pair<int32_t, int32_t>, std::vector<int32_t>> plainValues;
    for (const TableDirectory* directory : {&generated.plain, &generated.compressed}) {
        captured([&] { tablebasePathCommand(directory->path().c_str()); });
        ASSERT_EQ(tablebaseRegistry.maxPieces, 3);
        for (int32_t id : generated.ids) {
            for (int side : tbgen::tableSides(id)) {
                const bool compressedForm = directory == &generated.compressed;
                ASSERT_EQ(tableSide(id, side).decoder != nullptr, compressedForm);
                std::vector<int32_t> values;
                for (uint32_t i = 0; i < tbClasses[id].expectedEntries[side]; ++i)
                    values.push_back(readTableValue(id, side, i));
                if (!compressedForm) {
                    plainValues[{id, side}] = values;
                    continue;
                }
                EXPECT_EQ(values, (plainValues[{id, side}]))
                    << tbClasses[id].signature << " side " << side;
            }
        }
    }
}

// A FEN of kings and one more man, as the generator's men.
tbgen::Men menOf(const std::string& fen, int& sideToMove) {
    tbgen::Men kings, others;
    kings.count = 2;
    int rank = 7, file = 0;
    size_t at = 0;
    for (; fen[at] != ' '; ++at) {
        const char c = fen[at];
        if (c == '/') {
            --rank, file = 0;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
        } else {
            const int colour = std::isupper(static_cast<unsigned char>(c)) ? 0 : 1;
            const int square = rank * 8 + file++;
            const char* kinds = "pnbrqk";
            const int kind = static_cast<int>(std::strchr(kinds, std::tolower(c)) - kinds);
            if (kind == tbgen::King) {
                kings.colour[colour] = colour, kings.kind[colour] = kind;
                kings.square[colour] = square;
            } else {
                others.colour[others.count] = colour, others.kind[others.count] = kind;
                others.square[others.count++] = square;
            }
        }
    }
    sideToMove = fen[at + 1] == 'w' ? 0 : 1;
    for (int i = 0; i < others.count; ++i) {
        kings.colour[kings.count] = others.colour[i], kings.kind[kings.count] = others.kind[i];
        kings.square[kings.count++] = others.square[i];
    }
    return kings;
}

// Plays the position out with the engine choosing every move; returns the
// plies until the result line, -1 when none came. The first search report's
// "EGTB" line is kept.
int playOut(ChildProcess& engine, const std::string& fen, std::string& firstReport) {
    engine.send("new");
    engine.send("force");
    engine.send("setboard " + fen);
    engine.send("sd 7");
    for (int ply = 1; ply <= 200; ++ply) {
        engine.send("go");
        std::vector<std::string> seen;
        if (!engine.waitForPrefix("move ", TimeoutMs, &seen)) return -1;
        for (const std::string& line : seen)
            if (firstReport.empty() && line.rfind("EGTB      : ", 0) == 0) firstReport = line;
        engine.send("ping " + std::to_string(ply));
        seen.clear();
        if (!engine.waitForPrefix("pong " + std::to_string(ply), TimeoutMs, &seen)) return -1;
        for (const std::string& line : seen)
            if (line.rfind("1-0 {", 0) == 0 || line.rfind("0-1 {", 0) == 0) return ply;
    }
    return -1;
}

TEST(GeneratedTableProbes, EngineMatesInTheTablesNumberOfMoves) {
    if (Sanitized) GTEST_SKIP() << "generated tables are tested in the Release build";
    GeneratedTables& generated = tables();
    TableDirectory workdir;
    ChildProcess engine({TARNWICK_PATH}, workdir.path());
    engine.send("tbpath " + generated.compressed.path());
    ASSERT_TRUE(engine.waitForPrefix("Including 3-man Endgame Table Bases", TimeoutMs));
    const char* const positions[] = {
        "8/8/8/4k3/8/8/8/R3K3 w - - 0 1", "r3k3/8/8/8/4K3/8/8/8 b - - 0 1",
        "8/8/k7/5R2/8/5K2/8/8 w - - 0 1", "8/1K6/8/6R1/8/8/8/2k5 b - - 0 1",
        "8/8/5Q2/K7/8/8/8/3k4 b - - 0 1", "8/8/8/8/7Q/8/5K2/1k6 w - - 0 1",
        "8/4K3/8/3q4/8/7k/8/8 w - - 0 1",
    };
    for (const char* fen : positions) {
        SCOPED_TRACE(fen);
        int sideToMove = 0;
        const tbgen::Men men = menOf(fen, sideToMove);
        const int8_t value = generated.solver.valueOf(men, sideToMove);
        ASSERT_NE(value, 0);
        const int plies = value > 0 ? 2 * tbgen::winMoves(value) - 1 : 2 * tbgen::lossMoves(value);
        std::string report;
        EXPECT_EQ(playOut(engine, fen, report), plies);
        int probes = 0, hits = 0;
        ASSERT_EQ(
            std::sscanf(report.c_str(), "EGTB      : TBProbes: %d TBHits: %d", &probes, &hits), 2)
            << report;
        EXPECT_GT(hits, 0);
        EXPECT_LE(hits, probes);
    }
    engine.send("quit");
    EXPECT_EQ(engine.waitExit(TimeoutMs), 0);
}

}  // namespace
