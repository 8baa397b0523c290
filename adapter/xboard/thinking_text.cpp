// Numbers of thinking lines and the UCI score.
#include "xboard/thinking_text.h"

#include <algorithm>
#include <iterator>

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool startsWithDigit(const std::string& word) {
    return !word.empty() && isDigit(word[0]);
}

// tarnwick prints a mate in N moves as 32766 - 2N, and being mated after N
// moves as -(32766 - 2N); the odd values of other engines round down.
constexpr int64_t OwnMateBase = 32767;
constexpr int64_t OwnMateThreshold = 32000;
// The xboard convention: 100000 + N for a mate in N moves.
constexpr int64_t XboardMateBase = 100000;
// Many engines count a mate in plies below a round base instead: 1000000
// (Sjeng), 100000 (HoiChess), 30000 (Phalanx) and 10000 (GNU Chess) less the
// plies to the mate, negated for the side that is mated. A score that close
// to such a base is no material count any engine reaches.
constexpr int64_t PlyMateBases[] = {1000000, XboardMateBase, 30000, 10000};
constexpr int64_t PlyMateReach = 1000;

}  // namespace

bool isThinkingLine(const std::vector<std::string>& words) {
    if (words.size() < 4) return false;
    const std::string& score = words[1];
    return startsWithDigit(words[0]) &&
           (startsWithDigit(score) || (!score.empty() && (score[0] == '-' || score[0] == '+'))) &&
           startsWithDigit(words[2]) && startsWithDigit(words[3]);
}

int64_t readLongDecimal(const std::string& text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        const int digit = text[i] - '0';
        value = value > (INT64_MAX - digit) / 10 ? INT64_MAX : value * 10 + digit;
    }
    return negative ? -value : value;
}

// Each step goes through a double in memory, so that a processor computing
// with extra precision (x87 on i386) rounds as every other does.
int64_t nodesPerSecond(int64_t nodes, int64_t timeMs) {
    const double time = timeMs == 0 ? 1.0 : static_cast<double>(timeMs);
    volatile double perMs = 1000.0 / time;
    volatile double rate = static_cast<double>(nodes) * perMs;
    // Beyond the range of the result (absurd counts from a broken engine)
    // the rate stays at its largest value.
    if (!(rate < 9223372036854775807.0)) return INT64_MAX;
    return static_cast<int64_t>(rate);
}

int reportedDepth(const std::string& word) {
    const int64_t depth = std::clamp<int64_t>(readLongDecimal(word), 0, INT32_MAX);
    return static_cast<int>(depth > 999 ? depth / 1000 : depth);
}

int64_t mateInMoves(int64_t score) {
    const int64_t magnitude = score < 0 ? -score : score;
    const int64_t* plyBase = std::find_if(
        std::begin(PlyMateBases), std::end(PlyMateBases),
        [magnitude](int64_t base) { return magnitude < base && magnitude > base - PlyMateReach; });
    int64_t moves = 0;
    if (plyBase != std::end(PlyMateBases)) {
        moves = (*plyBase - magnitude + 1) / 2;
    } else if (magnitude >= XboardMateBase) {
        moves = magnitude - XboardMateBase;
    } else if (magnitude > OwnMateThreshold && magnitude <= OwnMateBase) {
        moves = (OwnMateBase - magnitude) / 2;
    } else {
        return 0;
    }
    moves = std::max<int64_t>(moves, 1);
    return score < 0 ? -moves : moves;
}

std::string uciScore(int64_t score) {
    const int64_t moves = mateInMoves(score);
    if (moves == 0) return "cp " + std::to_string(score);
    return "mate " + std::to_string(moves);
}
