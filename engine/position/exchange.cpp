// Static exchange evaluation: the outcome of the capture sequence on a
// move's to-square, both sides recapturing with their least valuable piece
// and stopping when that is better, with piece-square values included; and
// the sorting of capture lists by it.
#include "position/exchange.h"

#include "position/attack_tables.h"
#include "position/piece_square_tables.h"

namespace {

// Recapture order: least valuable kind first.
constexpr PieceType CheapestFirst[5] = {Pawn, Knight, Bishop, Rook, Queen};

// A slider of the kind that moves along the line from t through q, standing
// behind q, joins the exchange once q has captured.
inline SquareSet xrayAttackers(const Position& position, Square q, Square t) {
    const PieceType line = lineType[q][t];
    if (line == Empty) return 0;
    // Most lines have no slider of their kind behind q: skip the look-up.
    const SquareSet sliders = beyond[t][q] & (position.byType[line] | position.byType[Queen]);
    if (sliders == 0) return 0;
    const SquareSet reach = line == Rook ? rookAttacks(position, q) : bishopAttacks(position, q);
    return reach & sliders;
}

// The least valuable piece of the set, kings left out (they never take part):
// false when there is none.
inline bool cheapestOf(const Position& position, SquareSet pieces, Square& square,
                       PieceType& kind) {
    if (pieces == 0) return false;
    for (PieceType cheapest : CheapestFirst) {
        const SquareSet candidates = pieces & position.byType[cheapest];
        if (candidates) {
            square = lowestSquare(candidates);
            kind = cheapest;
            return true;
        }
    }
    return false;
}

// Values the captures of one list. What every capture reads is taken once:
// the piece-square values of both sides at the position's phase, and the
// pieces of both colours that attack each target square, looked up when a
// capture first needs them (several captures often share a target).
class CaptureValuer {
  public:
    explicit CaptureValuer(const Position& at)
        : position(at),
          us(at.sideToMove),
          ourValue(pieceSquareTable[gamePhase(at)][us]),
          theirValue(pieceSquareTable[gamePhase(at)][1 - us]),
          ours(at.byColour[us]),
          theirs(at.byColour[1 - us]),
          theirAttackCount(attackCounts(at)[1 - us]) {}

    // Inlined into every caller. A capture whose own gain (before any
    // recapture) is below floor cannot reach it: that gain, an upper bound
    // of its value, is returned instead.
    //
    // Both sides recapture with their least valuable piece, and after every
    // capture the side whose piece was just taken may stop instead. The
    // value is folded as the sequence goes: it lies between the best gain we
    // can stop at (lower) and the least them can stop at (upper); a capture
    // that takes the gain out of that range on the capturer's own side would
    // not be made, and none of the captures after it can change the value.
    [[gnu::always_inline]] int32_t value(Move move, int32_t floor = INT32_MIN) {
        const Square from = moveFrom(move), to = moveTo(move);
        const PieceType kind = movingKind(move);
        const PieceType captured = position.board[to];
        if (captured == Empty) {
            switch (movePromotion(move)) {
                case Queen:
                    return 900;
                case Knight:
                    return 300;
                case Empty:
                    return 100;  // en passant
                default:
                    return -100;  // rook or bishop promotion
            }
        }
        int32_t gain = pieceValue[captured] + theirValue[captured][to] -
                       (ourValue[kind][from] - ourValue[kind][to]);
        if (gain < floor) return gain;
        const SquareSet behindFrom = xrayAttackers(position, from, to);
        // No piece of theirs attacks the square (the attack counts are exact)
        // and none stands behind the capturer: nobody can recapture.
        if (theirAttackCount[to] == 0 && (behindFrom & theirs) == 0) return gain;
        SquareSet attackers = (attackersOn(to) & ~bit[from]) | behindFrom;
        int32_t onSquare = pieceValue[kind] + ourValue[kind][to];
        int32_t lower = INT32_MIN, upper = gain;
        Square q;
        PieceType capturer;
        // Every capture removes a piece from the attackers: the loop ends.
        for (;;) {
            if (!cheapestOf(position, attackers & theirs, q, capturer)) return upper;
            gain -= onSquare - theirValue[capturer][q] + theirValue[capturer][to];
            if (gain >= upper) return upper;
            if (gain > lower) lower = gain;
            onSquare = pieceValue[capturer] + theirValue[capturer][to];
            attackers = (attackers & ~bit[q]) | xrayAttackers(position, q, to);

            if (!cheapestOf(position, attackers & ours, q, capturer)) return lower;
            gain += onSquare - ourValue[capturer][q] + ourValue[capturer][to];
            if (gain <= lower) return lower;
            if (gain < upper) upper = gain;
            onSquare = pieceValue[capturer] + ourValue[capturer][to];
            attackers = (attackers & ~bit[q]) | xrayAttackers(position, q, to);
        }
    }

  private:
    SquareSet attackersOn(Square to) {
        if ((known & bit[to]) == 0) {
            attackersOfTarget[to] = attackersOf(position, to);
            known |= bit[to];
        }
        return attackersOfTarget[to];
    }

    const Position& position;
    const Colour us;
    const int16_t (*const ourValue)[64];  // [kind][square]
    const int16_t (*const theirValue)[64];
    const SquareSet ours, theirs;
    const int16_t* const theirAttackCount;
    SquareSet known = 0;  // target squares whose entry is filled
    SquareSet attackersOfTarget[64];
};

// Stable insertion sort, highest score first: a move passes only the moves
// with a strictly lower score, so equal scores keep their generation order
// (the order an exchange sort of neighbours gives).
void sortByValue(Move* moves, int32_t* score, int32_t count) {
    for (int32_t i = 1; i < count; ++i) {
        const int32_t s = score[i];
        const Move m = moves[i];
        int32_t j = i;
        for (; j > 0 && score[j - 1] < s; --j) {
            score[j] = score[j - 1];
            moves[j] = moves[j - 1];
        }
        score[j] = s;
        moves[j] = m;
    }
}

// Values count moves in full and sorts them, their scores alongside.
void valueAndSort(const Position& position, Move* moves, int32_t* score, int32_t count) {
    CaptureValuer valuer(position);
    for (int32_t i = 0; i < count; ++i) score[i] = valuer.value(moves[i]);
    sortByValue(moves, score, count);
}

int32_t listLength(const Move* list) {
    int32_t count = 0;
    while (count < MoveListSlots && !isEndOfList(list[count])) ++count;
    return count;
}

}  // namespace

int32_t exchangeValue(const Position& position, Move move) {
    return CaptureValuer(position).value(move);
}

void sortCapturesByValue(const Position& position, Move* moves, int32_t count) {
    int32_t score[MoveListSlots];
    valueAndSort(position, moves, score, count);
}

int32_t sortCapturesBySee(Position& position, MoveList list, int32_t threshold) {
    const int32_t count = listLength(list);
    if (count == 0) return 0;
    int32_t score[MoveListSlots];
    valueAndSort(position, list, score, count);
    position.bestCaptureGain[position.ply] = score[0] > 0 ? score[0] : 0;
    int32_t reaching = 0;
    while (reaching < count && score[reaching] >= threshold) ++reaching;
    return reaching;
}

int32_t sortCapturesReaching(Position& position, MoveList list, int32_t threshold) {
    if (isEndOfList(list[0])) return 0;
    int32_t score[MoveListSlots];
    CaptureValuer valuer(position);
    // Only the captures that may reach the threshold are valued in full. The
    // others all get the lowest score: the stable sort keeps them behind the
    // rest in generation order.
    int32_t count = 0, reaching = 0;
    for (; count < MoveListSlots && !isEndOfList(list[count]); ++count) {
        const int32_t s = valuer.value(list[count], threshold);
        if (s >= threshold) {
            score[count] = s;
            ++reaching;
        } else {
            score[count] = INT32_MIN;
        }
    }
    if (reaching > 0) sortByValue(list, score, count);
    position.bestCaptureGain[position.ply] = reaching > 0 && score[0] > 0 ? score[0] : 0;
    return reaching;
}
