// The engine's lines in the session: features (answered "accepted" and
// remembered), pong, the engine's move, its hint, results, refusals, and
// thinking and status lines turned into UCI "info" lines. Until the
// awaited pong arrives, everything the engine prints belongs to an earlier
// search and is dropped.
#include <cstdint>
#include <vector>

#include "board/move_generation.h"
#include "board/move_notation.h"
#include "logging/log.h"
#include "platform/clock.h"
#include "text/text_words.h"
#include "xboard/engine_session.h"
#include "xboard/feature_line.h"
#include "xboard/thinking_text.h"

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

// The command an engine refuses, from its answer: "Error (unknown command):
// sd", "Illegal move: sd 3", "Invalid move (in check): e2e4". Empty for any
// other line.
std::string refusedCommand(const std::string& line) {
    if (!startsWith(line, "Error") && !startsWith(line, "Illegal move") &&
        !startsWith(line, "Invalid move"))
        return "";
    const size_t colon = line.find(':');
    const std::vector<std::string> refused =
        splitWords(colon == std::string::npos ? std::string() : line.substr(colon + 1));
    if (refused.empty()) return "";
    return refused[0] == "usermove" && refused.size() > 1 ? refused[1] : refused[0];
}

// The commands the adapter sends besides moves.
bool isEngineCommandWord(const std::string& word) {
    static const char* const words[] = {
        "xboard",   "protover", "accepted", "new",     "post",  "hard",  "easy",
        "computer", "force",    "go",       "analyze", "exit",  "undo",  "level",
        "st",       "sd",       "time",     "otim",    "white", "black", "ping",
        "setboard", "edit",     "result",   "quit",    "?",     ".",     "#",
        "c",        "random",   "variant",  "hash",    "nps",   "cores", "memory",
    };
    for (const char* known : words) {
        if (word == known) return true;
    }
    return false;
}

// A move text names at least one square (castling aside).
bool namesSquare(const std::string& word) {
    for (size_t i = 0; i + 1 < word.size(); ++i) {
        if (word[i] >= 'a' && word[i] <= 'h' && word[i + 1] >= '1' && word[i + 1] <= '8')
            return true;
    }
    return startsWith(word, "O-O") || startsWith(word, "0-0");
}

bool endsWithQuote(const std::string& word) {
    return !word.empty() && word.back() == '"';
}

// Index of the last word of a quoted value that starts at words[first]: the
// first word from there that ends with a double quote. The quote that opens
// the value does not close it (a name may begin with a space), and a value
// written without quotes is that one word, so that the items after it are
// still read.
size_t endOfQuotedValue(const std::vector<std::string>& words, size_t first,
                        const std::string& value) {
    if (value.empty() || value.front() != '"') return first;
    if (value.size() >= 2 && endsWithQuote(value)) return first;
    size_t last = first + 1;
    while (last < words.size() && !endsWithQuote(words[last])) ++last;
    return last < words.size() ? last : words.size() - 1;
}

void applyFlagFeature(const std::string& key, bool on, AdapterConfig& config,
                      EngineFeatures& features) {
    if (key == "setboard") {
        config.edit = on ? EditMode::Setboard : EditMode::Edit;
    } else if (key == "san") {
        features.san = on;
    } else if (key == "colors") {
        features.colors = on;
    } else if (key == "time") {
        features.time = on;
    } else if (key == "usermove") {
        features.usermove = on;
    } else if (key == "analyze") {
        config.analyze = on;
    } else if (key == "ping") {
        features.ping = on;
    } else if (key == "nps") {
        features.nps = on;
    } else if (key == "done") {
        features.waitingForDone = !on;
        if (on) features.doneDeclared = true;
    }
}

}  // namespace

void handleFeatureLine(const std::string& line, AdapterConfig& config, EngineFeatures& features,
                       const std::function<void(const std::string&)>& send) {
    const std::vector<std::string> words = splitWords(line);
    std::string previousKey;
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& item = words[i];
        const size_t equals = item.find('=');
        if (equals == std::string::npos) {
            // An item without "=" repeats the answer of the previous key.
            send("accepted " + previousKey);
            continue;
        }
        const std::string key = trimWhiteSpace(item.substr(0, equals));
        const std::string value = trimWhiteSpace(item.substr(equals + 1));
        if (key == "myname") {
            const size_t last = endOfQuotedValue(words, i, value);
            std::string name = value;
            for (size_t w = i + 1; w <= last; ++w) name += " " + words[w];
            config.name = name;
            i = last;
        } else if (key == "variants") {
            i = endOfQuotedValue(words, i, value);
        }
        send("accepted " + key);
        // After the answer: "done" lets the start-up go on, and every
        // declaration is to be answered before the game starts.
        if (value == "1" || value == "0") applyFlagFeature(key, value == "1", config, features);
        previousKey = key;
    }
}

void EngineSession::handleEngineLine(const std::string& rawLine) {
    std::string line = trimWhiteSpace(rawLine);
    if (line.empty()) return;
    logLine(line, "S>");
    std::lock_guard<std::mutex> hold(lock_);

    std::vector<std::string> words = splitWords(line);
    // Old move format: a move number, "..." and the move.
    if (words.size() >= 2 && words[1] == "..." && (isDigit(line[0]) || line[0] == '.')) {
        line = "move " + (words.size() >= 3 ? words[2] : std::string());
        words = splitWords(line);
    }
    const std::string& first = words[0];
    const std::string second = words.size() >= 2 ? words[1] : std::string();

    if (first == "feature") {
        handleFeatureLine(line, config_, features_,
                          [this](const std::string& text) { send(text); });
        return;
    }
    if (first == "pong") {
        const int number = readDecimal(second);
        if (answer_ == Answer::HeldUntilPong && number == answerPong_) tellHeldAnswerLocked();
        if (awaitedPong_ != 0 && number == awaitedPong_) {
            awaitedPong_ = 0;
            startMoveTimeLocked();
            armAlarmLocked();
        }
        return;
    }
    if (awaitedPong_ != 0) return;  // output of an earlier search

    if (first == "move") {
        engineMoveLocked(second);
    } else if (first == "Hint:") {
        hintLocked(second);
    } else if (first == "resign" && words.size() == 1) {
        // The side to move is the side that resigned.
        resultLocked("resign", request_.whiteToMove() ? "0-1" : "1-0");
    } else if (first == "1-0" || first == "0-1") {
        resultLocked(first, first);
    } else if (first == "1/2-1/2") {
        resultLocked(first, "");
    } else if (const std::string refused = refusedCommand(line); !refused.empty()) {
        refusalLocked(refused);
    } else if (!isOpen(answer_)) {
        // Thinking and status output while no search of ours is open.
        if (state_ == SearchState::Idle && isThinkingLine(words)) state_ = SearchState::Pondering;
    } else if (first == "stat01:") {
        statusLineLocked(words);
    } else if (isThinkingLine(words)) {
        thinkingLineLocked(words);
    }
}

void EngineSession::refusalLocked(const std::string& refused) {
    if (refused == "sd") {
        // The search runs without the limit: the adapter stops it at the
        // requested depth from its thinking lines.
        features_.refusesDepth = true;
        return;
    }
    if (isEngineCommandWord(refused)) return;
    // A move refused: the engine does not follow our game. It is set up
    // anew, and a search it will not run is answered.
    logLine("the engine refused a move: its game is set up anew", "--");
    engineGame_.reset();
    if (isOpen(answer_) && !request_.ponder && state_ == SearchState::Thinking) {
        answerForEngineLocked();
    }
}

void EngineSession::engineMoveLocked(const std::string& moveText) {
    engineClock_.stop();
    statusPolling_ = StatusPolling::Off;
    if (!isOpen(answer_) || request_.ponder || state_ != SearchState::Thinking) {
        // A move no open search asked for: the engine has played it in its
        // own game, which therefore is no longer ours.
        logLine("move of no open search dropped", "--");
        engineGame_.reset();
        state_ = SearchState::Idle;
        return;
    }
    AdapterBoard board;
    boardAfterGame(engineGame_, board);
    MoveRecord move = readMoveText(board, moveText);
    if (move.status != MoveTextRead) {
        logLine("illegal move", "S>");
        answerForEngineLocked();
        return;
    }
    const int index = engineGame_.filled();
    if (index < GameTrackCapacity) engineGame_.moves[index] = move;
    std::string answer = "bestmove " + writeCoordinate(move);

    ponderOnAnnounced_ = false;
    announcedPonderMove_ = MoveRecord{};
    if (sameMove(move, savedBestMove_)) {
        makeBoardMove(board, move);
        MoveRecord ponder = savedPonderMove_;
        if (!ponder.empty() && applyBoardMove(board, ponder)) {
            answer += " ponder " + writeCoordinate(ponder);
            announcedPonderMove_ = ponder;
            ponderOnAnnounced_ = true;
        }
    }
    savedBestMove_ = MoveRecord{};
    savedPonderMove_ = MoveRecord{};
    hintMove_ = MoveRecord{};
    answerLocked(answer, true);
}

void EngineSession::hintLocked(const std::string& moveText) {
    AdapterBoard board;
    boardAfterGame(engineGame_, board);
    MoveRecord hint = readMoveText(board, moveText);
    if (hint.status != MoveTextRead) hint = MoveRecord{};
    hintMove_ = hint;
    // An unreadable hint matches nothing, not even an empty announcement.
    ponderOnAnnounced_ = !hint.empty() && sameMove(hint, announcedPonderMove_);
}

// A result ends the engine's game: the interface is told; a search the
// engine will no longer answer is answered by the adapter; the next request
// sets the engine's game up anew (the interface decides when a game ends).
void EngineSession::resultLocked(const std::string& report, const std::string& result) {
    statusPolling_ = StatusPolling::Off;
    // After the "bestmove" of its search a line would reach an interface
    // that has finished with that search: it is only logged then. Before
    // it, only the result word goes, after a lead-in and without the
    // engine's comment: a bridge to an xboard interface turns the line
    // into a thinking line, and a result or the word "draw" there reads
    // as a claim made before the move (the whole line is in the log).
    if (answer_ != Answer::None) tell("info string the engine ends its game: " + report);
    if (!result.empty()) send("result " + result);
    savedBestMove_ = MoveRecord{};
    savedPonderMove_ = MoveRecord{};
    forgetPonderLocked();
    if (isOpen(answer_) && !request_.ponder && state_ == SearchState::Thinking) fallbackLocked();
    if (state_ != SearchState::Analysing) state_ = SearchState::Idle;
    engineGame_.reset();
}

// A depth limit is kept by the engine ("sd"); the adapter asks for the move
// once a line reports a deeper search, or, from an engine that refused "sd",
// the requested depth itself.
void EngineSession::moveNowForDepthLocked(int depth) {
    if (request_.depth <= 0 || state_ != SearchState::Thinking || answer_ != Answer::Owed) return;
    if (depth <= request_.depth - (features_.refusesDepth ? 1 : 0)) return;
    moveNowLocked();
    answerAt_ = tickCountMs() + MoveNowGraceMs;
    armAlarmLocked();
}

// "go mate N": the search ends when it has found a mate in at most N moves.
void EngineSession::moveNowForMateLocked(int64_t score) {
    if (request_.mate <= 0 || state_ != SearchState::Thinking || answer_ != Answer::Owed) return;
    const int64_t moves = mateInMoves(score);
    if (moves <= 0 || moves > request_.mate) return;
    moveNowLocked();
    answerAt_ = tickCountMs() + MoveNowGraceMs;
    armAlarmLocked();
}

void EngineSession::thinkingLineLocked(const std::vector<std::string>& words) {
    const bool searching = state_ == SearchState::Thinking || state_ == SearchState::Analysing;
    const bool pondering = request_.ponder;
    // While the interface has the engine ponder, only a variation after the
    // move announced to it belongs to the interface's search.
    if (!searching && !(pondering && ponderOnAnnounced_)) return;

    const int depth = reportedDepth(words[0]);
    moveNowForDepthLocked(depth);

    AdapterBoard board;
    boardAfterGame(engineGame_, board);
    int64_t score = readLongDecimal(words[1]);
    moveNowForMateLocked(score);
    if (config_.whiteScore) {
        const bool blackToMove = board.sideToMove == 1;
        const bool hintKnown = !hintMove_.empty();
        if ((searching && blackToMove) || (pondering && hintKnown && !blackToMove) ||
            (pondering && !hintKnown && blackToMove)) {
            score = -score;
        }
    }
    const int64_t centiseconds = readLongDecimal(words[2]);
    const int64_t timeMs = centiseconds > INT64_MAX / 10 ? INT64_MAX : centiseconds * 10;
    const int64_t nodes = readLongDecimal(words[3]);
    std::string text = "info depth " + std::to_string(depth) + " score " + uciScore(score) +
                       " time " + std::to_string(timeMs) + " nodes " + std::to_string(nodes) +
                       " nps " + std::to_string(nodesPerSecond(nodes, timeMs));

    const bool addHint = config_.addHintMove;
    int position = 5;
    bool anyAdded = false;
    auto addMove = [&](const MoveRecord& move) {
        text += anyAdded ? " " : " pv ";
        text += writeCoordinate(move);
        anyAdded = true;
    };
    if (pondering && !hintMove_.empty()) {
        MoveRecord hint = hintMove_;
        applyBoardMove(board, hint);
        if (addHint) addMove(hint);
        position = 6;
    }
    // The variation of this line alone gives the candidates for the answer:
    // a ponder move of an earlier, longer variation is no longer one.
    if (searching) {
        savedBestMove_ = MoveRecord{};
        savedPonderMove_ = MoveRecord{};
    }
    bool moveWritten = false;  // a word that names a square
    bool moveRead = false;
    for (size_t i = 4; i < words.size(); ++i) {
        moveWritten = moveWritten || namesSquare(words[i]);
        MoveRecord move = readMoveText(board, words[i]);
        if (move.status != MoveTextRead) continue;  // move numbers, "...", annotations
        moveRead = true;
        // Pondering without a hint, the variation starts with the move
        // pondered on: on another move than the announced one the search is
        // not the interface's.
        if (pondering && position == 5 && !sameMove(move, announcedPonderMove_)) return;
        if (searching) {
            if (position == 5) savedBestMove_ = move;
            if (position == 6) savedPonderMove_ = move;
        }
        makeBoardMove(board, move);
        if (searching || addHint || position > 5) addMove(move);
        ++position;
    }
    // A variation none of whose moves can be played here belongs to another
    // position: a search the engine began before it took the new move in
    // (pondering on another move).
    if (moveWritten && !moveRead && !(pondering && !hintMove_.empty())) return;
    tell(text);
    if (statusPolling_ == StatusPolling::Armed) statusPolling_ = StatusPolling::Active;
}

void EngineSession::statusLineLocked(const std::vector<std::string>& words) {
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
        moveNowForDepthLocked(depth);
    }
    if (words.size() >= 6) {
        const int64_t number = readLongDecimal(words[5]) - readLongDecimal(words[4]);
        text += " currmovenumber " + std::to_string(number);
        if (words.size() >= 7) {
            AdapterBoard board;
            boardAfterGame(engineGame_, board);
            bool readable = true;
            if (request_.ponder) {
                // While pondering the engine searches the position after the
                // announced move; without one the move cannot be placed.
                MoveRecord announced = announcedPonderMove_;
                readable = !announced.empty() && applyBoardMove(board, announced);
            }
            if (readable) {
                const MoveRecord move = readMoveText(board, words[6]);
                if (move.status == MoveTextRead) text += " currmove " + writeCoordinate(move);
            }
        }
    }
    tell(text);
}
