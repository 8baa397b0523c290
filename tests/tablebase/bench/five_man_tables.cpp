// Not a test: the engine's tablebase code over a full set of tables, for
// bench/five_man_tables.sh.
//   five_man_tables DIRECTORY            registration time, then probes under
//                                        load through the 4 MB block cache
//   five_man_tables DIRECTORY FEN...     the tables' value of each position
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "position/attack_tables.h"
#include "position/make_move.h"
#include "position/move_generation.h"
#include "position/setup.h"
#include "tablebase/block_cache.h"
#include "tablebase/probe.h"
#include "tablebase/registry.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The order of the tests matters: score means something only when found is set, and a draw has to
// be taken out before the sign decides between win and loss. The score must come from a probe at
// ply 0, as main makes it, or the distance would be off. A score of 29997 reads as a win in 3
// moves, 5 plies, since the winner makes the last move.
std::string describe(const TablebaseProbe& probe) {
    if (!probe.found) return "not in the tables";
    if (probe.score == 0) return "draw";
    // The search's mate scale: a side mated at ply p scores p / 2 - 29999.
    if (probe.score > 0)
        return "win in " + std::to_string(30000 - probe.score) + " moves (" +
               std::to_string(2 * (30000 - probe.score) - 1) + " plies)";
    // A score of -29996 gives 3 moves and 6 plies; -29999 gives 0, the side to move being mated
    // already.
    return "loss after " + std::to_string(probe.score + 29999) + " moves (" +
           std::to_string(2 * (probe.score + 29999)) + " plies)";
}

// Shared by randomPosition, which leaves its result here, and by main, which probes it and plays
// moves on it.
Position position;

// A random legal position of class id: the strong side White or Black, either
// side to move.
void randomPosition(int id, std::mt19937& random) {
    int32_t counts[2][TbKinds];
    signatureCounts(tbClasses[id].signature, counts);
    const char* letters = "pnbrq";
    // Each pass draws a whole new board, colours and side to move included, until the setup
    // accepts one.
    for (;;) {
        char board[64];
        for (char& c : board) c = '.';
        const int strong = static_cast<int>(random() % 2);
        auto place = [&](char letter) {
            for (;;) {
                const int s = static_cast<int>(random() % 64);
                if (board[s] != '.') continue;
                // Squares count from a1 = 0 to h8 = 63, so these bounds keep pawns off the first
                // and last ranks.
                if ((letter == 'p' || letter == 'P') && (s < 8 || s >= 56)) continue;
                board[s] = letter;
                return;
            }
        };
        // The kings are placed apart from the loop below, whose letters have none.
        place('K');
        place('k');
        // Side 0 of the signature gets capital letters, White's, when strong is 0, and side 1 gets
        // them when strong is 1. Subtracting 32 turns an ASCII small letter into its capital.
        for (int side = 0; side < 2; ++side)
            for (int kind = 0; kind < TbKinds; ++kind)
                for (int n = 0; n < counts[side][kind]; ++n)
                    place((side == 0) == (strong == 0) ? static_cast<char>(letters[kind] - 32)
                                                       : letters[kind]);
        std::string fen;
        // FEN starts at the eighth rank. Each empty square is written as its own 1, so an empty
        // rank is eight of them, not an 8.
        for (int rank = 7; rank >= 0; --rank) {
            for (int file = 0; file < 8; ++file)
                fen += board[rank * 8 + file] == '.' ? '1' : board[rank * 8 + file];
            if (rank) fen += '/';
        }
        fen += random() % 2 ? " w - - 0 1" : " b - - 0 1";
        if (setupFromFenLine(position, fen.c_str()) == 0) return;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: five_man_tables DIRECTORY [FEN...]\n");
        return 2;
    }
    nowMs();
    // Built before the clock starts, so that the registration time leaves it out.
    buildAttackTables();
    const auto registerStart = std::chrono::steady_clock::now();
    tablebasePathCommand(argv[1]);
    const double registerSeconds = secondsSince(registerStart);
    int files = 0;
    for (int id = 1; id <= TbClassCount; ++id)
        for (const TablebaseSide& side : tablebaseRegistry.entry[id].side)
            files += side.path != nullptr;
    std::printf("tbpath: %d files registered in %.3f s, %d men\n", files, registerSeconds,
                tablebaseRegistry.maxPieces);
    if (argc > 2) {
        for (int i = 2; i < argc; ++i) {
            // A bad FEN is reported and passed over; the remaining ones are still answered and the
            // exit status stays 0.
            if (setupFromFenLine(position, argv[i]) != 0) {
                std::printf("%s: not a position\n", argv[i]);
                continue;
            }
            std::printf("%s: %s\n", argv[i], describe(tbProbe(position, 0)).c_str());
        }
        return 0;
    }

    std::vector<int> fiveMen;
    for (int id = 1; id <= TbClassCount; ++id)
        if (tbClassMen(id) == 5 && tablebaseRegistry.entry[id].side[0].path) fiveMen.push_back(id);
    // Besides having nothing to measure, an empty list would make the modulo by its size below a
    // division by zero.
    if (fiveMen.empty()) return 0;
    // The fixed seed gives the same positions on each run over the same set of tables, so that
    // runs can be compared.
    std::mt19937 random(5);

    // Random positions of random five-man classes: nearly every probe needs
    // a block the cache does not hold.
    const int64_t scattered = 20000;
    int64_t found = 0;
    // The counter runs on, so each part notes its value first and reports the difference.
    int64_t reads = blockCacheReads();
    auto start = std::chrono::steady_clock::now();
    for (int64_t n = 0; n < scattered; ++n) {
        // The time measured includes drawing the position, with its retries.
        randomPosition(fiveMen[random() % fiveMen.size()], random);
        found += tbProbe(position, 0).found;
    }
    double seconds = secondsSince(start);
    std::printf(
        "scattered probes: %lld in %.2f s, %.1f us each, %.0f%% found, %.2f block reads "
        "per probe\n",
        static_cast<long long>(scattered), seconds, seconds * 1e6 / scattered,
        100.0 * found / scattered, static_cast<double>(blockCacheReads() - reads) / scattered);

    // Random walks, as a search visits positions: every legal move of each
    // position of the walk probed, then one of them made.
    int64_t probes = 0;
    found = 0;
    reads = blockCacheReads();
    start = std::chrono::steady_clock::now();
    for (int walk = 0; walk < 2000; ++walk) {
        randomPosition(fiveMen[random() % fiveMen.size()], random);
        for (int step = 0; step < 40; ++step) {
            Move moves[MoveListSlots + 2];
            const int32_t count = legalMoves(position, moves);
            // Mate or stalemate ends the walk early; it also keeps the modulo by count below from
            // dividing by zero.
            if (count == 0) break;
            for (int32_t i = 0; i < count; ++i) {
                // Each move is taken back before the next, since the list belongs to the position
                // it was generated from.
                makeMove(position, moves[i]);
                found += tbProbe(position, 1).found;
                ++probes;
                unmakeMove(position);
            }
            // This move stays made. Captures can take the walk into classes with fewer men, so the
            // share found depends on those tables too.
            makeMove(position, moves[random() % count]);
            if (position.ply > 600) break;
        }
    }
    seconds = secondsSince(start);
    std::printf(
        "probes along random games: %lld in %.2f s, %.2f us each, %.0f%% found, %.4f block "
        "reads per probe\n",
        static_cast<long long>(probes), seconds, seconds * 1e6 / static_cast<double>(probes),
        100.0 * static_cast<double>(found) / static_cast<double>(probes),
        static_cast<double>(blockCacheReads() - reads) / static_cast<double>(probes));
    return 0;
}
