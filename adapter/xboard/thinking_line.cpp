// Thinking lines ("ply score time nodes variation") and analysis status
// lines ("stat01: ...") become UCI "info" lines; the variation is read on the
// engine's board and rewritten in coordinate notation. Scores are passed on
// as centipawns: the engine's mate scores are not turned into UCI "mate".
#include "xboard/thinking_line.h"

#include <cstdint>
#include <mutex>

#include "board/game_track.h"
#include "board/move_generation.h"
#include "board/move_notation.h"
#include "config/adapter_config.h"
#include "config/adapter_state.h"
#include "config/text_words.h"
#include "process/engine_output.h"
#include "uci/interface_output.h"
#include "xboard/remembered_moves.h"

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool startsWithDigit(const std::string& word) {
    return !word.empty() && isDigit(word[0]);
}

// Leading decimal digits (after an optional sign) as a 64-bit number, so that
// node counts beyond 32 bits come through on every platform.
int64_t readLongDecimal(const std::string& text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        if (value < INT64_MAX / 10) value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

// nodes * (1000.0 / time), truncated. Each step goes through a double in
// memory, so that a processor computing with extra precision (x87 on i386)
// rounds as every other does and reports the same figure.
int64_t nodesPerSecond(int64_t nodes, int64_t timeMs) {
    const double time = timeMs == 0 ? 1.0 : static_cast<double>(timeMs);
    volatile double perMs = 1000.0 / time;
    volatile double rate = static_cast<double>(nodes) * perMs;
    return static_cast<int64_t>(rate);
}

// Engines report depth in thousandths of a ply when it is above 999.
int reportedDepth(const std::string& word) {
    const int depth = readDecimal(word);
    return depth > 999 ? depth / 1000 : depth;
}

// With a "go depth" limit the engine is told to move once it reports a depth
// beyond the limit.
void enforceDepthLimit(int depth) {
    const int limit = adapterState.goDepthLimit;
    if (limit > 0 && adapterState.searchState == SearchState::Thinking && depth > limit) {
        sendToEngine("?");
    }
}

}  // namespace

bool isThinkingLine(const std::vector<std::string>& words) {
    if (words.size() < 4) return false;
    const std::string& score = words[1];
    return startsWithDigit(words[0]) &&
           (startsWithDigit(score) || (!score.empty() && (score[0] == '-' || score[0] == '+'))) &&
           startsWithDigit(words[2]) && startsWithDigit(words[3]);
}

void handleThinkingLine(const std::vector<std::string>& words) {
    AdapterState& state = adapterState;
    if (state.searchState == SearchState::Idle) state.searchState = SearchState::Pondering;
    const SearchState searchState = state.searchState;
    const bool searching =
        searchState == SearchState::Thinking || searchState == SearchState::Analysing;
    const bool pondering = searchState == SearchState::Pondering;

    const int depth = reportedDepth(words[0]);
    enforceDepthLimit(depth);

    std::string text;
    {
        std::lock_guard<std::recursive_mutex> lock(gameRecordsLock);
        RememberedMoves& remembered = rememberedMoves;
        AdapterBoard board;
        boardAfterGame(engineGame, board);

        int score = readDecimal(words[1]);
        if (adapterConfig.whiteScore) {
            const bool blackToMove = board.sideToMove == 1;
            const bool hintKnown = !remembered.hintMove.empty();
            if ((searching && blackToMove) || (pondering && hintKnown && !blackToMove) ||
                (pondering && !hintKnown && blackToMove)) {
                score = -score;
            }
        }
        const int64_t timeMs = readLongDecimal(words[2]) * 10;
        const int64_t nodes = readLongDecimal(words[3]);
        text = "info depth " + std::to_string(depth) + " score cp " + std::to_string(score) +
               " time " + std::to_string(timeMs) + " nodes " + std::to_string(nodes) + " nps " +
               std::to_string(nodesPerSecond(nodes, timeMs));

        if (searching || remembered.ponderOnAnnounced) {
            const bool addHint = adapterConfig.addHintMove;
            int position = 5;
            bool anyAdded = false;
            auto addMove = [&](const MoveRecord& move) {
                text += anyAdded ? " " : " pv ";
                text += writeCoordinate(move);
                anyAdded = true;
            };
            if (pondering && !remembered.hintMove.empty()) {
                MoveRecord hint = remembered.hintMove;
                applyBoardMove(board, hint);
                if (addHint) addMove(hint);
                position = 6;
            }
            for (size_t i = 4; i < words.size(); ++i) {
                MoveRecord move = readMoveText(board, words[i]);
                if (move.status != MoveTextRead) continue;  // move numbers, "...", annotations
                if (!pondering) {
                    if (position == 5) remembered.savedBestMove = move;
                    if (position == 6) remembered.savedPonderMove = move;
                }
                makeBoardMove(board, move);
                if (searching || addHint || position > 5) addMove(move);
                ++position;
            }
        }
    }
    sendToInterface(text);
    if (state.statusPolling == StatusPolling::Armed) state.statusPolling = StatusPolling::Active;
}

void handleStatusLine(const std::vector<std::string>& words) {
    if (words.size() < 2) return;
    const int64_t timeMs = readLongDecimal(words[1]) * 10;
    std::string text = "info time " + std::to_string(timeMs);
    if (words.size() >= 3) {
        const int64_t nodes = readLongDecimal(words[2]);
        text += " nodes " + std::to_string(nodes) + " nps " +
                std::to_string(nodesPerSecond(nodes, timeMs));
    }
    if (words.size() >= 4) {
        const int depth = reportedDepth(words[3]);
        text += " depth " + std::to_string(depth);
        enforceDepthLimit(depth);
    }
    if (words.size() >= 6) {
        text += " currmovenumber " + std::to_string(readDecimal(words[5]) - readDecimal(words[4]));
        if (words.size() >= 7) {
            std::lock_guard<std::recursive_mutex> lock(gameRecordsLock);
            AdapterBoard board;
            boardAfterGame(engineGame, board);
            bool readable = true;
            if (adapterState.searchState == SearchState::Pondering) {
                // While pondering the engine searches the position after the
                // announced move; without one the move cannot be placed.
                MoveRecord announced = rememberedMoves.announcedPonderMove;
                readable = !announced.empty() && applyBoardMove(board, announced);
            }
            if (readable) {
                const MoveRecord move = readMoveText(board, words[6]);
                if (move.status == MoveTextRead) text += " currmove " + writeCoordinate(move);
            }
        }
    }
    sendToInterface(text);
}
