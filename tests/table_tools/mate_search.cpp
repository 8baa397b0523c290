/*
 * Generates legal moves on the 0x88 board and builds two judgements on them: a brute-force mate
 * search and the one-move rule for table values. Both rest on Board::successors, which copies the
 * board for each move and keeps the copies where the mover's king is not attacked. forcesMate and
 * isMatedWithin call each other until the depth runs out, while valueFromSuccessors looks one move
 * ahead, or two where en passant could answer.
 */
#include "mate_search.h"

#include <algorithm>
#include <cstdlib>

namespace referee {

namespace {

constexpr int KnightSteps[8] = {33, 31, 18, 14, -33, -31, -18, -14};
constexpr int KingSteps[8] = {1, -1, 16, -16, 17, 15, -17, -15};
// Rook steps first, then bishop steps.
constexpr int LineSteps[8] = {1, -1, 16, -16, 17, 15, -17, -15};
constexpr const int* RookSteps = LineSteps;
constexpr const int* BishopSteps = LineSteps + 4;

// Stepping off a file sets bit 3 and stepping off a rank sets bit 7, also for the small negative
// results. From h1 (7) one step right gives 8, which is rejected, as is -1 from a1.
bool onBoard(int square) {
    return (square & 0x88) == 0;
}

}  // namespace

int Board::kingSquare(int colour) const {
    for (int s = 0; s < 128; ++s)
        if (onBoard(s) && square[s].kind == King && square[s].colour == colour) return s;
    return -1;
}

int Board::men() const {
    int count = 0;
    for (int s = 0; s < 128; ++s) count += onBoard(s) && square[s].kind != Empty;
    return count;
}

bool Board::attacked(int target, int byColour) const {
    auto is = [&](int s, Kind kind) {
        return onBoard(s) && square[s].kind == kind && square[s].colour == byColour;
    };
    // Looks backwards from the target: a white pawn attacks upwards, so it must stand one rank
    // below. For e5 (68) the candidates are 51 and 53.
    int pawnFrom = byColour == 0 ? -16 : 16;
    if (is(target + pawnFrom - 1, Pawn) || is(target + pawnFrom + 1, Pawn)) return true;
    for (int step : KnightSteps)
        if (is(target + step, Knight)) return true;
    for (int step : KingSteps)
        if (is(target + step, King)) return true;
    auto slides = [&](const int* steps, Kind a) {
        for (int i = 0; i < 4; ++i)
            for (int s = target + steps[i]; onBoard(s); s += steps[i]) {
                if (square[s].kind == Empty) continue;
                if (square[s].colour == byColour &&
                    (square[s].kind == a || square[s].kind == Queen))
                    return true;
                // The first man on a line blocks it, whatever its colour, so nothing behind it
                // counts.
                break;
            }
        return false;
    };
    return slides(RookSteps, Rook) || slides(BishopSteps, Bishop);
}

std::vector<Board> Board::successors() const {
    std::vector<Board> result;
    const int us = sideToMove, them = 1 - us;
    // capturedAt is -1 for a plain move and differs from the target square only in en passant,
    // where the captured pawn needs clearing separately. The king is tested after all squares are
    // updated, so lines opened by the move or the capture count.
    auto add = [&](int from, int to, Kind becomes, int capturedAt, int passed) {
        Board next = *this;
        next.square[to] = {becomes, static_cast<int8_t>(us)};
        next.square[from] = {};
        if (capturedAt >= 0 && capturedAt != to) next.square[capturedAt] = {};
        next.enPassant = passed;
        next.sideToMove = them;
        if (!next.attacked(next.kingSquare(us), them)) result.push_back(next);
    };
    for (int from = 0; from < 128; ++from) {
        if (!onBoard(from) || square[from].kind == Empty || square[from].colour != us) continue;
        const Kind kind = static_cast<Kind>(square[from].kind);
        auto toEmptyOrEnemy = [&](int to) {
            return onBoard(to) && (square[to].kind == Empty || square[to].colour == them);
        };
        if (kind == Pawn) {
            const int forward = us == 0 ? 16 : -16;
            const int rank = from >> 4, lastRank = us == 0 ? 7 : 0, startRank = us == 0 ? 1 : 6;
            auto pawnMove = [&](int to, int capturedAt, int passed) {
                if ((to >> 4) != lastRank) return add(from, to, Pawn, capturedAt, passed);
                for (Kind promotion : {Queen, Rook, Bishop, Knight})
                    add(from, to, promotion, capturedAt, -1);
            };
            // The square ahead is read without a board check, so pawns must not stand on their
            // last rank.
            if (square[from + forward].kind == Empty) {
                pawnMove(from + forward, -1, -1);
                // Nested in the one-step test because both squares must be empty. For e2-e4 (20 to
                // 52) the passed square is 36.
                if (rank == startRank && square[from + 2 * forward].kind == Empty)
                    pawnMove(from + 2 * forward, -1, from + forward);
            }
            for (int side : {-1, 1}) {
                int to = from + forward + side;
                if (!onBoard(to)) continue;
                if (square[to].kind != Empty && square[to].colour == them) pawnMove(to, to, -1);
                // The captured pawn stands one rank behind the target: when White takes on d6
                // (83), it is removed from d5 (67).
                if (to == enPassant) pawnMove(to, to - forward, -1);
            }
        } else if (kind == Knight || kind == King) {
            for (int step : kind == Knight ? KnightSteps : KingSteps)
                if (toEmptyOrEnemy(from + step)) add(from, from + step, kind, from + step, -1);
        } else {
            // Picks a range of LineSteps: 0 to 3 for a rook, 4 to 7 for a bishop, all eight for a
            // queen.
            const int first = kind == Bishop ? 4 : 0, last = kind == Rook ? 4 : 8;
            for (int line = first; line < last; ++line)
                for (int step = LineSteps[line], to = from + step; onBoard(to); to += step) {
                    if (square[to].kind != Empty && square[to].colour == us) break;
                    add(from, to, kind, to, -1);
                    if (square[to].kind != Empty) break;
                }
        }
    }
    return result;
}

bool forcesMate(const Board& board, int moves) {
    if (moves <= 0) return false;
    for (const Board& next : board.successors())
        if (isMatedWithin(next, moves - 1)) return true;
    return false;
}

// Having no legal move settles the answer at any depth: mate if in check, otherwise stalemate and
// false. The depth passes on unchanged here and drops in forcesMate, so one unit covers a move by
// each side.
bool isMatedWithin(const Board& board, int moves) {
    std::vector<Board> next = board.successors();
    if (next.empty()) return board.inCheck();
    if (moves == 0) return false;
    return std::all_of(next.begin(), next.end(),
                       [&](const Board& b) { return forcesMate(b, moves); });
}

namespace {

// Successor values are from the opponent's view, so a negative one is good for the mover. The
// quickest opponent loss is preferred, then a draw, then the slowest opponent win. A mated
// successor (-126) gives 126, a win in one; if all successors are 126, the result is -125, a loss
// after one. The 1000 marks that no losing successor was seen.
int combine(const std::vector<int>& successorValues, bool inCheck) {
    if (successorValues.empty()) return inCheck ? -126 : 0;
    int bestLoss = 1000, longestWin = 0;
    bool draw = false;
    for (int value : successorValues) {
        if (value < 0)
            bestLoss = std::min(bestLoss, value + 126);
        else if (value == 0)
            draw = true;
        else
            longestWin = std::max(longestWin, 127 - value);
    }
    if (bestLoss != 1000) return 127 - (bestLoss + 1);
    if (draw) return 0;
    return longestWin - 126;
}

}  // namespace

int valueFromSuccessors(const Board& board, const std::function<int(const Board&)>& tableValue) {
    std::vector<int> values;
    for (const Board& next : board.successors()) {
        bool answerable = false;
        // The passed square is empty and the pawn that jumped it blocks the file, so a pawn can
        // land there only by capturing en passant. Using successors also ensures that the capture
        // is legal.
        if (next.enPassant >= 0)
            for (const Board& reply : next.successors())
                answerable = answerable || reply.square[next.enPassant].kind == Pawn;
        if (!answerable) {
            values.push_back(tableValue(next));
            continue;
        }
        std::vector<int> deeper;
        for (const Board& reply : next.successors()) deeper.push_back(tableValue(reply));
        // Combining the replies gives a value from the opponent's view, the same view tableValue
        // gives, so both kinds can be mixed in values.
        values.push_back(combine(deeper, next.inCheck()));
    }
    return combine(values, board.inCheck());
}

}  // namespace referee
