// Not a test: speed figures of the tablebase code, for bench/tablebase.sh.
// Generates the three-man tables, registers their compressed form, then
// measures warm probes (every block already cached) and the decoder's
// output rate.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "position/attack_tables.h"
#include "position/setup.h"
#include "retrograde.h"
#include "table_encoder.h"
#include "table_files.h"
#include "tablebase/block_cache.h"
#include "tablebase/probe.h"
#include "tablebase/registry.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
    // The steady clock is not moved by changes of the system time, so the difference cannot turn
    // negative.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Positions of the generated classes, both sides to move.
const char* const probePositions[] = {
    "8/8/8/4k3/8/8/8/R3K3 w - - 0 1",  "8/8/8/4k3/8/8/8/R3K3 b - - 0 1",
    "8/8/5Q2/K7/8/8/8/3k4 b - - 0 1",  "8/8/8/8/7Q/8/5K2/1k6 w - - 0 1",
    "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1",
    "8/4K3/8/3q4/8/7k/8/8 w - - 0 1",  "8/2k5/8/8/3p4/8/8/6K1 b - - 0 1",
};
constexpr int PositionCount = sizeof probePositions / sizeof probePositions[0];
// Set up once in main before any timing, so the probe loop pays nothing for reading FEN text.
Position positions[PositionCount];

}  // namespace

int main() {
    nowMs();
    buildAttackTables();
    const std::string directory =
        (std::filesystem::temp_directory_path() / "tarnwick-tablebase-bench").string();
    std::filesystem::create_directories(directory);
    tbgen::TableSolver solver;
    // Sums the sizes before compression, so the printed figure is not the space the files take on
    // disk.
    uint64_t tableBytes = 0;
    for (const char* signature : {"kqk", "krk", "kpk"}) {
        const int id = tbClassOfSignature(signature);
        const tbgen::SolvedClass& solved = solver.solve(id);
        for (int side : tbgen::tableSides(id)) {
            const std::vector<uint8_t> table = tbgen::tableBytes(solved, side);
            const std::vector<uint8_t> file = emd::encodeTable(table);
            tableBytes += table.size();
            // The stream is a temporary that closes at the end of this statement, so each file is
            // complete before the directory is registered below.
            std::ofstream(directory + "/" + tbgen::tableFileName(id, side) + ".emd",
                          std::ios::binary)
                .write(reinterpret_cast<const char*>(file.data()),
                       static_cast<std::streamsize>(file.size()));
        }
    }
    std::printf("tables: kqk, krk, kpk, compressed, %llu table bytes\n",
                static_cast<unsigned long long>(tableBytes));
    tablebasePathCommand(directory.c_str());

    for (int i = 0; i < PositionCount; ++i) setupFromFenLine(positions[i], probePositions[i]);
    int64_t hits = 0;
    // One untimed probe per position loads the blocks it needs, which keeps file reads and
    // decoding out of the timed loop. These hits stay in the total: if all are found, 8 + 4000000
    // = 4000008 is printed.
    for (int i = 0; i < PositionCount; ++i) hits += tbProbe(positions[i], 1).found;  // warm up
    const int64_t probes = 4000000;
    const auto probeStart = std::chrono::steady_clock::now();
    // Cycles through the eight positions, 500000 probes each. Adding up and later printing the
    // hits keeps the compiler from dropping the probes as unused work.
    for (int64_t n = 0; n < probes; ++n) hits += tbProbe(positions[n % PositionCount], 1).found;
    const double probeSeconds = secondsSince(probeStart);
    // As an example, 0.5 s for the 4000000 probes prints 8000000 per second and 125.0 ns per
    // probe.
    std::printf("warm probes: %lld in %.3f s, %.0f per second, %.1f ns per probe (%lld hits)\n",
                static_cast<long long>(probes), probeSeconds, probes / probeSeconds,
                probeSeconds * 1e9 / probes, static_cast<long long>(hits));

    // Every block of every registered file, decoded again and again.
    static uint8_t output[MaxBlockBytes + BlockSlackBytes];
    uint64_t decoded = 0;
    const auto decodeStart = std::chrono::steady_clock::now();
    // The time is checked only between full passes, so the run lasts at least one second and every
    // pass counts each file equally.
    while (secondsSince(decodeStart) < 1.0) {
        for (TablebaseEntry& entry : tablebaseRegistry.entry) {
            for (TablebaseSide& side : entry.side) {
                // A side without a decoder has nothing to measure.
                if (side.decoder == nullptr) continue;
                // Opening and closing happen inside the timed loop, so their cost lowers the
                // printed rate too.
                TableFile* file = openTableFile(side.path);
                for (uint32_t k = 0; k < side.decoder->blockCount; ++k) {
                    if (!decodeBlock(*side.decoder, file, k, *tablebaseRegistry.decodeContext,
                                     output))
                        return 1;
                    decoded += blockBytes(*side.decoder, k);
                }
                closeTableFile(file);
            }
        }
    }
    // Measured again because the last pass runs past the one-second mark; dividing by 1.0 would
    // overstate the rate.
    const double decodeSeconds = secondsSince(decodeStart);
    std::printf("decoding: %.1f MB in %.3f s, %.1f MB/s (file reads included)\n", decoded / 1e6,
                decodeSeconds, decoded / 1e6 / decodeSeconds);
    // Must wait until the decoding loop is over, since each pass opens the files again by path.
    std::filesystem::remove_all(directory);
    return 0;
}
