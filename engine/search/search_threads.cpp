// The helper threads: their records, their root search and their start and
// stop.
#include "search/search_threads.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "eval/pawn_table.h"
#include "position/make_move.h"
#include "position/move_generation.h"
#include "position/setup.h"
#include "search/alpha_beta.h"
#include "search/move_picker.h"
#include "search/root_search.h"
#include "search/score_sort.h"

namespace {

// A helper thread lives from the first search that wants it to the end of
// the program, so that its history, killer and pawn tables carry over from
// move to move as the play thread's do. Between searches it waits.
struct Helper {
    int32_t number = 0;  // 1, 2, ...: the play thread is 0
    std::unique_ptr<Search> search = std::make_unique<Search>();
    // The helper's node count, published at every poll and at its end.
    std::atomic<int64_t> nodes{0};
    // Guarded by the pool's mutex: the search asked of it (counted up by
    // every start) and the last one it has finished.
    uint64_t searchesAsked = 0;
    uint64_t searchesDone = 0;
    // The game count of its history and killer tables (see
    // clearTablesOfEveryThread).
    uint64_t gameOfTables = 0;
    // Where its search starts: the play thread's first iteration and the
    // score it starts from.
    int32_t firstIteration = 1;
    int32_t startScore = -30000;
};

// The helpers made so far (only the first wantedThreads - 1 search), what
// they wait on, and the play thread's search they search beside. Never
// destroyed: helper threads still wait on it when the program ends.
struct Pool {
    std::vector<Helper*> helpers;
    Search* main = nullptr;
    std::mutex mutex;
    std::condition_variable searchAsked;
    std::condition_variable searchDone;
};
Pool& pool = *new Pool;

int32_t wantedThreads = 1;
size_t helpersRunning = 0;
// New games so far: a helper clears its history and killers before the
// first search of a new game, as the play thread does at the new game.
std::atomic<uint64_t> gamesStarted{0};

// The helper's input hook: no input, only its node count for the play
// thread's figures.
int32_t publishNodes(void* context) {
    Helper& helper = *static_cast<Helper*>(context);
    helper.nodes.store(helper.search->stats.nodeCount, std::memory_order_relaxed);
    return 0;
}

// Iterative deepening over the root moves with the play thread's steps
// (search/root_search.h), so that the windows of its nodes are mostly those
// the play thread asks the table for; the best moves to the front.
void searchRoot(Helper& helper) {
    const uint64_t game = gamesStarted.load(std::memory_order_acquire);
    if (helper.gameOfTables != game) {
        clearHistoryAndKillers();
        helper.gameOfTables = game;
    }
    Search& search = *helper.search;
    Move legal[PickerListSlots];
    const int32_t count = legalMoves(search.position, legal);
    RootMove moves[PickerListSlots];
    for (int32_t i = 0; i < count; ++i) moves[i] = RootMove{legal[i], 0, 0};
    const int32_t deeper = helper.number % 2;
    int32_t u = helper.startScore;
    int32_t& iteration = search.stats.iteration;
    for (iteration = helper.firstIteration + deeper; iteration < IterationLimit && count != 0;
         ++iteration) {
        const int32_t depth = iteration * 4 - 4;
        moves[0].score = searchFirstMove(search, moves[0], u, depth);
        if (search.stopRequested) break;
        u = moves[0].score;
        for (int32_t i = 1; i < count && !search.stopRequested; ++i) {
            moves[i].score = searchLaterRootMove(search, moves[i], u, depth, nullptr);
            u = std::max(u, moves[i].score);
        }
        if (search.stopRequested) break;
        sortByScore(moves, count);
    }
    // As the play thread does after each search: the counters of this
    // search weigh more than those of the searches before it.
    ageHistory();
    publishNodes(&helper);
}

void helperLoop(Helper* helper) {
    startPawnTable();
    std::unique_lock<std::mutex> lock(pool.mutex);
    for (;;) {
        pool.searchAsked.wait(lock,
                              [helper] { return helper->searchesAsked != helper->searchesDone; });
        lock.unlock();
        searchRoot(*helper);
        lock.lock();
        helper->searchesDone = helper->searchesAsked;
        pool.searchDone.notify_all();
    }
}

// The helper of that number, its thread started; null when the system has
// no thread to spare.
Helper* helperNumbered(size_t number) {
    if (number <= pool.helpers.size()) return pool.helpers[number - 1];
    auto helper = std::make_unique<Helper>();
    helper->number = static_cast<int32_t>(number);
    helper->gameOfTables = gamesStarted.load(std::memory_order_relaxed);
    try {
        std::thread(helperLoop, helper.get()).detach();
    } catch (const std::system_error&) {
        return nullptr;
    }
    pool.helpers.push_back(helper.release());
    return pool.helpers.back();
}

// The new game's clearing of the search tables: the play thread's now, the
// helpers' before their next search.
void clearTablesOfEveryThread() {
    clearHistoryAndKillers();
    gamesStarted.fetch_add(1, std::memory_order_release);
}

const bool tablesClearerInstalled = (setSearchTablesClearer(clearTablesOfEveryThread), true);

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

void startHelpers(Search& main, int32_t firstIteration, int32_t startScore) {
    stopHelpers();
    const auto wanted = static_cast<size_t>(wantedThreads - 1);
    size_t count = 0;
    while (count < wanted && helperNumbered(count + 1) != nullptr) ++count;
    for (Helper* helper : pool.helpers) helper->nodes.store(0, std::memory_order_relaxed);
    std::lock_guard<std::mutex> lock(pool.mutex);
    for (size_t i = 0; i < count; ++i) {
        Helper& helper = *pool.helpers[i];
        Search& search = *helper.search;
        search.position = main.position;
        search.limits = main.limits;
        search.stats = SearchStats{};
        search.stats.searchStartMs = main.stats.searchStartMs;
        search.timeAllotted = std::numeric_limits<double>::infinity();
        search.stopRequested = 0;
        search.pollCounter = 0;
        search.input = InputHook{publishNodes, &helper, nullptr};
        search.sharesMoves = true;
        helper.firstIteration = firstIteration;
        helper.startScore = startScore;
        ++helper.searchesAsked;
    }
    helpersRunning = count;
    if (count == 0) return;
    pool.main = &main;
    main.sharesMoves = true;
    pool.searchAsked.notify_all();
}

void stopHelpers() {
    if (helpersRunning == 0) return;
    for (size_t i = 0; i < helpersRunning; ++i) requestStop(*pool.helpers[i]->search);
    std::unique_lock<std::mutex> lock(pool.mutex);
    pool.searchDone.wait(lock, [] {
        return std::all_of(
            pool.helpers.begin(),
            pool.helpers.begin() + static_cast<std::ptrdiff_t>(helpersRunning),
            [](const Helper* helper) { return helper->searchesDone == helper->searchesAsked; });
    });
    helpersRunning = 0;
    pool.main->sharesMoves = false;
}

int64_t helperNodeCount() {
    int64_t nodes = 0;
    for (const Helper* helper : pool.helpers)
        nodes += helper->nodes.load(std::memory_order_relaxed);
    return nodes;
}
