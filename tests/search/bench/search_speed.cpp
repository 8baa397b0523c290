// Search speed figures: fixed-depth searches of a few positions, printing
// nodes, time and nodes per second for each and in all. Not a test; run it
// from a Release build:  search_speed [DEPTH]
#include <cstdio>
#include <cstdlib>

#include "platform/clock.h"
#include "position/attack_tables.h"
#include "position/position.h"
#include "position/setup.h"
#include "search/alpha_beta.h"
#include "search/move_picker.h"
#include "search/search.h"
#include "search/transposition_table.h"

namespace {

const char* const positions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1BBPPP/R2QK2R w KQ - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 1",
};

}  // namespace

int main(int argc, char* argv[]) {
    int depth = argc > 1 ? std::atoi(argv[1]) : 9;
    nowMs();
    buildAttackTables();
    if (ttAllocate(MinimumTableBytes) != 0) return 1;
    // The records are large: static. The searches run without an input hook.
    static Position game;
    static Search search;
    long long allNodes = 0;
    long long allMs = 0;
    for (const char* fen : positions) {
        setupFromFenLine(game, fen);
        clearHistoryAndKillers();
        ttClear();
        SearchLimits limits;
        limits.depthLimit = depth;
        limits.lastMoveTime = nowMs();
        int32_t start = nowMs();
        think(search, game, limits);
        int32_t used = nowMs() - start;
        long long nodes = search.stats.nodeCount;
        allNodes += nodes;
        allMs += used;
        std::printf("%-72s depth %2d  nodes %10lld  ms %6d  nps %9lld\n", fen, depth, nodes, used,
                    used > 0 ? nodes * 1000 / used : 0);
    }
    std::printf("total nodes %lld  ms %lld  nps %lld\n", allNodes, allMs,
                allMs > 0 ? allNodes * 1000 / allMs : 0);
    return 0;
}
