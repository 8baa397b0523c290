// The helper threads: their records, their root search and their start and
// stop.
#include "search/search_threads.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "eval/pawn_table.h"
#include "position/make_move.h"
#include "position/move_generation.h"
#include "search/alpha_beta.h"
#include "search/move_picker.h"

namespace {

struct Helper {
    int32_t number = 0;  // 1, 2, ...: the play thread is 0
    std::unique_ptr<Search> search = std::make_unique<Search>();
    std::thread thread;
    // The helper's node count, published at every poll and at its end.
    std::atomic<int64_t> nodes{0};
};

int32_t wantedThreads = 1;
std::vector<std::unique_ptr<Helper>> helpers;
bool helpersRunning = false;

// The helper's input hook: no input, only its node count for the play
// thread's figures.
int32_t publishNodes(void* context) {
    Helper& helper = *static_cast<Helper*>(context);
    helper.nodes.store(helper.search->stats.nodeCount, std::memory_order_relaxed);
    return 0;
}

// Iterative deepening over the root moves, principal-variation style: the
// best move so far with the full window, the others with a null window and
// a full one when they beat it; the best moves to the front.
void runHelper(Helper& helper) {
    startPawnTable();
    clearHistoryAndKillers();
    Search& search = *helper.search;
    Position& position = search.position;
    Move moves[PickerListSlots];
    const int32_t count = legalMoves(position, moves);
    const int32_t deeper = helper.number % 2;
    int32_t& iteration = search.stats.iteration;
    for (iteration = 1 + deeper; iteration < IterationLimit && !search.stopRequested; ++iteration) {
        const int32_t depth = iteration * 4 - 4;
        int32_t alpha = -SearchInfinity;
        for (int32_t i = 0; i < count; ++i) {
            makeMove(position, moves[i]);
            int32_t score;
            if (i == 0) {
                score = -alphaBeta(search, -SearchInfinity, SearchInfinity, depth, 1);
            } else {
                score = -alphaBeta(search, -alpha - 1, -alpha, depth, 1);
                if (score > alpha) score = -alphaBeta(search, -SearchInfinity, -alpha, depth, 1);
            }
            unmakeMove(position);
            if (search.stopRequested) break;
            if (score > alpha) {
                alpha = score;
                std::rotate(moves, moves + i, moves + i + 1);
            }
        }
    }
    publishNodes(&helper);
}

}  // namespace

int32_t processorCount() {
    return static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
}

void setSearchThreads(int32_t count) {
    wantedThreads = std::max(count, 1);
}

int32_t searchThreads() {
    return wantedThreads;
}

void startHelpers(const Search& main) {
    stopHelpers();
    const auto count = static_cast<size_t>(wantedThreads - 1);
    while (helpers.size() < count) {
        helpers.push_back(std::make_unique<Helper>());
        helpers.back()->number = static_cast<int32_t>(helpers.size());
    }
    helpers.resize(count);
    for (size_t i = 0; i < helpers.size(); ++i) {
        Helper* helper = helpers[i].get();
        Search& search = *helper->search;
        search.position = main.position;
        search.limits = main.limits;
        search.stats = SearchStats{};
        search.stats.searchStartMs = main.stats.searchStartMs;
        search.timeAllotted = std::numeric_limits<double>::infinity();
        search.stopRequested = 0;
        search.pollCounter = 0;
        search.input = InputHook{publishNodes, helper, nullptr};
        helper->nodes.store(0, std::memory_order_relaxed);
        try {
            helper->thread = std::thread(runHelper, std::ref(*helper));
        } catch (const std::system_error&) {
            // The system has no thread to spare: the search goes on with
            // the helpers it has.
            helpers.resize(i);
            break;
        }
    }
    helpersRunning = !helpers.empty();
}

void stopHelpers() {
    if (!helpersRunning) return;
    for (const std::unique_ptr<Helper>& helper : helpers) requestStop(*helper->search);
    for (const std::unique_ptr<Helper>& helper : helpers) helper->thread.join();
    helpersRunning = false;
}

int64_t helperNodeCount() {
    int64_t nodes = 0;
    for (const std::unique_ptr<Helper>& helper : helpers) {
        nodes += helper->nodes.load(std::memory_order_relaxed);
    }
    return nodes;
}
