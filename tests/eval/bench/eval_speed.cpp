// Speed of the static evaluation: evaluates a handful of varied positions
// over and over and prints evaluations per second. Not a test; run it from a
// Release build: eval_speed [evaluations, default 20000000].
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "eval/evaluate.h"
#include "position/attack_tables.h"
#include "position/position.h"
#include "position/setup.h"

namespace {

const char* const BenchPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8",
    "2kr3r/ppp2ppp/2n1bn2/2bqp3/8/2NP1NP1/PPPBPPBP/R2Q1RK1 b - - 5 10",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "1k1r3r/ppq2ppp/2n1b3/3pP3/3P4/P1PB1N2/2Q2PPP/R4RK1 b - - 2 18",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "6k1/5ppp/8/3P4/8/8/5PPP/6K1 w - - 0 1",
    "2r2rk1/pp3ppp/2n5/3p4/3P4/2N5/PP3PPP/2R2RK1 w - - 0 1",
};
constexpr int PositionCount = sizeof(BenchPositions) / sizeof(BenchPositions[0]);

// Set up once before timing, so the loop measures evaluate() and not FEN parsing.
Position positions[PositionCount];

}  // namespace

int main(int argc, char* argv[]) {
    const long long evaluations = argc > 1 ? std::atoll(argv[1]) : 20000000LL;
    // atoll gives 0 for text that is not a number, so such an argument also ends here, as does a
    // negative count.
    if (evaluations <= 0) {
        std::printf("usage: eval_speed [evaluations]\n");
        return 1;
    }
    buildAttackTables();
    for (int i = 0; i < PositionCount; ++i) {
        if (setupFromFenLine(positions[i], BenchPositions[i]) != 0) {
            std::printf("refused position %s\n", BenchPositions[i]);
            return 1;
        }
    }
    // Summing and printing the scores keeps the optimiser from dropping the calls. For the same
    // count, a changed sum means that evaluate() returns different scores.
    long long checksum = 0;
    const auto start = std::chrono::steady_clock::now();
    // Cycles through the positions in turn: the default 20000000 over 8 positions evaluates each
    // one 2500000 times.
    for (long long n = 0; n < evaluations; ++n) checksum += evaluate(positions[n % PositionCount]);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // For example, 20000000 evaluations in 2 s print as 10.00 million per second and 100.0 ns
    // each.
    std::printf(
        "%lld evaluations in %.3f s: %.2f million per second, %.1f ns each (checksum %lld)\n",
        evaluations, seconds, evaluations / seconds / 1e6, seconds / evaluations * 1e9, checksum);
    return 0;
}
