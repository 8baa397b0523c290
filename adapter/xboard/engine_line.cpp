// Dispatch of the engine's lines, and the engine's move, hint and results.
#include "xboard/engine_line.h"

#include <mutex>
#include <vector>

#include "board/game_track.h"
#include "board/move_generation.h"
#include "board/move_notation.h"
#include "config/adapter_state.h"
#include "config/text_words.h"
#include "logging/log.h"
#include "process/engine_output.h"
#include "uci/fallback_bestmove.h"
#include "uci/interface_output.h"
#include "xboard/feature_line.h"
#include "xboard/remembered_moves.h"
#include "xboard/thinking_line.h"

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

void handleEngineMove(const std::string& line, const std::string& moveText) {
    AdapterState& state = adapterState;
    state.engineClock.stop();
    state.stopCountdown = 0;
    state.statusPolling = StatusPolling::Off;

    std::string answer = line;
    {
        std::lock_guard<std::recursive_mutex> lock(gameRecordsLock);
        RememberedMoves& remembered = rememberedMoves;
        AdapterBoard board;
        boardAfterGame(engineGame, board);
        MoveRecord move = readMoveText(board, moveText);
        const bool legal = move.status == MoveTextRead;
        if (!legal) {
            logLine("illegal move", "S>");
        } else {
            // A game record that is already full keeps its 1024 moves; the
            // move is still passed on.
            const int index = engineGame.filled();
            if (index < GameTrackCapacity) engineGame.moves[index] = move;
            answer = "bestmove " + writeCoordinate(move);
        }
        remembered.ponderOnAnnounced = false;
        remembered.announcedPonderMove = MoveRecord{};
        if (legal && sameMove(move, remembered.savedBestMove)) {
            makeBoardMove(board, move);
            MoveRecord ponder = remembered.savedPonderMove;
            if (!ponder.empty() && applyBoardMove(board, ponder)) {
                answer += " ponder " + writeCoordinate(ponder);
                remembered.announcedPonderMove = ponder;
                remembered.ponderOnAnnounced = true;
            }
            remembered.savedBestMove = MoveRecord{};
            remembered.savedPonderMove = MoveRecord{};
        }
        remembered.hintMove = MoveRecord{};
    }
    // The search ends before the interface hears of it: its next "go" may
    // follow at once and must not be ended by this search's bookkeeping.
    state.searchState = SearchState::Idle;
    state.outputSuppressed = true;
    sendToInterface(answer);
}

void handleHint(const std::string& moveText) {
    std::lock_guard<std::recursive_mutex> lock(gameRecordsLock);
    AdapterBoard board;
    boardAfterGame(engineGame, board);
    MoveRecord hint = readMoveText(board, moveText);
    if (hint.status != MoveTextRead) hint = MoveRecord{};
    rememberedMoves.hintMove = hint;
    // An unreadable hint matches nothing, not even an empty announcement.
    rememberedMoves.ponderOnAnnounced =
        !hint.empty() && sameMove(hint, rememberedMoves.announcedPonderMove);
}

void endSearchForResult() {
    adapterState.statusPolling = StatusPolling::Off;
    adapterState.stopCountdown = 0;
    adapterState.searchState = SearchState::Idle;
}

// A decisive result: the engine is told it, the game counts as over and the
// interface gets the adapter's own "bestmove" (which the game no longer needs
// but the interface may still wait for).
void handleDecisiveResult(const std::string& report, const std::string& result) {
    endSearchForResult();
    sendToInterface("info string " + report);
    {
        std::lock_guard<std::recursive_mutex> lock(gameRecordsLock);
        rememberedMoves.clearMoves();
    }
    sendToEngine("result " + result);
    adapterState.gameOver = true;
    fallbackBestmove();
}

}  // namespace

bool handleEngineLine(const std::string& rawLine) {
    std::string line = trimWhiteSpace(rawLine);
    if (line.empty()) return true;
    logLine(line, "S>");

    std::vector<std::string> words = splitWords(line);
    // Old move format: a move number, "..." and the move.
    if (words.size() >= 2 && words[1] == "..." && (isDigit(line[0]) || line[0] == '.')) {
        line = "move " + (words.size() >= 3 ? words[2] : std::string());
        words = splitWords(line);
    }
    const std::string& first = words[0];

    if (first == "move") {
        handleEngineMove(line, words.size() >= 2 ? words[1] : std::string());
    } else if (first == "Hint:") {
        handleHint(words.size() >= 2 ? words[1] : std::string());
    } else if (first == "resign" && words.size() == 1) {
        // The side to move in the interface's game is the side that resigned.
        handleDecisiveResult("resign", blackToMoveInGuiGame() ? "1-0" : "0-1");
    } else if (first == "1-0" || first == "0-1") {
        handleDecisiveResult(line, first);
    } else if (first == "1/2-1/2") {
        endSearchForResult();
        sendToInterface("info string " + line);
    } else if (first == "feature") {
        handleFeatureLine(line);
    } else if (adapterState.outputSuppressed) {
        // Thinking and status output after a "bestmove" and before the next "go".
    } else if (first == "stat01:") {
        handleStatusLine(words);
    } else if (isThinkingLine(words)) {
        handleThinkingLine(words);
    }
    return true;
}
