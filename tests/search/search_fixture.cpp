// Shared fixture of the search tests.
#include "search_fixture.h"

#include "platform/clock.h"
#include "position/attack_tables.h"
#include "position/make_move.h"
#include "position/move_generation.h"
#include "position/move_text.h"
#include "position/setup.h"
#include "search/move_picker.h"
#include "search/time_management.h"
#include "search/transposition_table.h"

// The static is built on the first call and shared by every test, so whatever one test changes
// stays until SetUp or setGame resets it.
Position& SearchTest::gameRecord() {
    static Position position;
    return position;
}

Search& SearchTest::searchRecord() {
    static Search search;
    return search;
}

void SearchTest::SetUpTestSuite() {
    // googletest calls this once per suite, and suites derived from SearchTest inherit it; the
    // static initializer makes the costly table building run only once per process.
    static const bool ready = [] {
        nowMs();
        buildAttackTables();
        capturedOutput([] { ttAllocate(MinimumTableBytes); });
        return true;
    }();
    (void)ready;
}

void SearchTest::SetUp() {
    // limits refers to search.limits, so this assignment also wipes what the previous test left in
    // the shared search record.
    limits = SearchLimits{};
    limits.baseTimeMs = 960000;
    limits.clockMs[White] = limits.clockMs[Black] = 960000;
    limits.lastMoveTime = nowMs();
    reportSearch = true;
    icsMode = false;
    decisivePly = 0;
    inputPolls = 0;
    search.stopRequested = 0;
    search.pollCounter = 0;
    // Searches called directly (alphaBeta) run without a time limit.
    search.timeAllotted = UnlimitedTimeMs;
    // The tests search in-process: the input hook only counts its calls and
    // reports a line each time, so that an analysis waits for no input.
    search.input = InputHook{[](void* context) {
                                 ++*static_cast<int32_t*>(context);
                                 return int32_t{1};
                             },
                             &inputPolls};
    if (ttTable[White] == nullptr) capturedOutput([] { ttAllocate(MinimumTableBytes); });
    newGame(gamePosition);
    clearHistoryAndKillers();
    ttClear();
}

Move SearchTest::runThink() {
    // The side to move is the engine, so a test that wants a short clock must set that side's
    // entry: Black's after a single e2e4.
    limits.engineSide = gamePosition.sideToMove;
    const SearchResult result = think(search, gamePosition, limits);
    // The old marker goes in and the new one comes out, which lets it persist over several
    // searches of one test.
    decisivePly = decisivePlyAfter(decisivePly, search, result.score, gamePosition.ply);
    if (result.searched && reportSearch && limits.mode != SearchMode::Analyse) {
        printSearchReport(search, result, icsMode);
    }
    return result.move;
}

void SearchTest::setGame(const char* fen) {
    // A failed ASSERT returns from this helper only; the calling test runs on, with history and
    // table not cleared.
    ASSERT_EQ(setupFromFenLine(gamePosition, fen), 0) << fen;
    clearHistoryAndKillers();
    ttClear();
    limits.lastMoveTime = nowMs();
}

void SearchTest::playGame(std::initializer_list<const char*> moves) {
    for (const char* move : moves) {
        // Each move is parsed in the position its predecessors produced, so the order of the list
        // matters.
        Move parsed = gameMove(move);
        ASSERT_TRUE(isLegalMove(gamePosition, parsed)) << move;
        makeMove(gamePosition, parsed);
        recomputePstScore(gamePosition);
        // The age cycles through 0 to 7: after 7 comes 0.
        gamePosition.ttAge = (gamePosition.ttAge + 1) % 8;
    }
}

Move SearchTest::gameMove(const char* moveText) {
    return parseMove(gamePosition, moveText);
}

std::string SearchTest::text(Move move) {
    char buffer[8];
    formatMove(move, buffer);
    return buffer;
}
