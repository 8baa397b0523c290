// Shared fixture of the search tests.
#include "search_fixture.h"

#include "platform/clock.h"
#include "position/attack_tables.h"
#include "position/make_move.h"
#include "position/move_generation.h"
#include "position/move_text.h"
#include "position/setup.h"
#include "search/alpha_beta.h"
#include "search/move_picker.h"
#include "search/transposition_table.h"

void SearchTest::SetUpTestSuite() {
    static const bool ready = [] {
        nowMs();
        buildAttackTables();
        capturedOutput([] { ttAllocate(MinimumTableBytes); });
        return true;
    }();
    (void)ready;
}

void SearchTest::SetUp() {
    EngineState& state = engineState;
    state.playing = 1;
    state.forceMode = 0;
    state.analyzeMode = 0;
    state.ponderEnabled = 0;
    state.icsMode = 0;
    state.bookMode = 0;
    state.stopSearch = 0;
    state.secondsPerMove = 0;
    state.depthLimit = 0;
    state.movesPerControl = 64;
    state.incrementMs = 0;
    state.baseTimeMs = 960000;
    state.clockMs[White] = state.clockMs[Black] = 960000;
    state.ratingDiff = 0;
    state.decisivePly = 0;
    state.timeAllotted = 0;
    state.lastMoveTime = nowMs();
    // The tests search in-process: keep the node search from polling (and so
    // from starting the input reader on the test's own standard input).
    pollCounter = INT32_MIN / 2;
    if (ttTable[White] == nullptr) capturedOutput([] { ttAllocate(MinimumTableBytes); });
    newGame(gamePosition);
    clearHistoryAndKillers();
    ttClear();
}

void SearchTest::setGame(const char* fen) {
    ASSERT_EQ(setupFromFenLine(gamePosition, fen), 0) << fen;
    clearHistoryAndKillers();
    ttClear();
    engineState.lastMoveTime = nowMs();
}

void SearchTest::playGame(std::initializer_list<const char*> moves) {
    for (const char* move : moves) {
        Move parsed = gameMove(move);
        ASSERT_TRUE(isLegalMove(gamePosition, parsed)) << move;
        makeMove(gamePosition, parsed);
        recomputePstScore(gamePosition);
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
