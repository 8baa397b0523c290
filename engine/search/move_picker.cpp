// Move ordering: the staged move picker, the history and killer tables and
// the generator of checking moves for shallow nodes.
#include "search/move_picker.h"

#include <cstdint>
#include <cstring>

#include "position/attack_tables.h"
#include "position/exchange.h"
#include "position/move_generation.h"

constinit thread_local int32_t historyTable[2][25][64][64]{};
constinit thread_local SquareSet historyRowsInUse[2][25]{};
constinit thread_local KillerSlot killerMoves[2][MaxSearchPly][2]{};
constinit thread_local Move pickerMoves[MaxSearchPly][PickerListSlots]{};

namespace {

// Phase codes. Each mode starts at its PickerMode value with the hash move;
// its later phases are numbered from ten times that value.
enum PickerPhase : int32_t {
    QuiescenceHash = Quiescence,
    QuiescenceCaptures = Quiescence * 10 + 1,
    QuiescenceDone,

    FullHash = Full,
    FullGenerateCaptures = Full * 10 + 1,
    FullGoodCaptures,
    FullGenerateQuiets,
    FullFirstKiller,
    FullSecondKiller,
    FullScoreHistory,
    FullHistory,
    FullRemainingQuiets,
    FullBadCaptures,
    FullDone,

    ShallowHash = Shallow,
    ShallowGenerateCaptures = Shallow * 10 + 1,
    ShallowGoodCaptures,
    ShallowGenerateChecks,
    ShallowChecks,
    ShallowDone,

    EvasionsHash = Evasions,
    EvasionsList = Evasions * 10 + 1,
    EvasionsDone,
};

// The phases after the hash move are numbered from ten times the mode's
// code: every one of them is at least this.
constexpr int32_t FirstLaterPhase = Quiescence * 10;
static_assert(QuiescenceHash < FirstLaterPhase && FullHash < FirstLaterPhase &&
                  ShallowHash < FirstLaterPhase && EvasionsHash < FirstLaterPhase,
              "the hash phases come before every later phase");

inline void markUsed(Move& slot) {
    slot |= EndOfList;
}

// Hands out a killer when it is still an unused quiet move of the list and
// its destination has the attack balance it had when it was stored.
bool takeKiller(const Position& position, MovePicker& picker, Move* list, const KillerSlot& killer,
                Move& move) {
    if (isEndOfList(killer.move) || killer.move == picker.hashMove) return false;
    if (balanceIndex(position, moveTo(killer.move)) != killer.balance) return false;
    int32_t end = picker.capturesGenerated + picker.quietCount;
    for (int32_t i = picker.capturesGenerated; i < end; ++i) {
        if (list[i] == killer.move) {
            move = list[i];
            markUsed(list[i]);
            ++picker.quietsHandedOut;
            return true;
        }
    }
    return false;
}

// Hands out the next move of list[index..end) other than the hash move,
// advancing index; false when the range is used up.
inline bool takeNextOf(const Move* list, int32_t& index, int32_t end, Move hashMove, Move& move) {
    while (index < end) {
        Move candidate = list[index++];
        if (candidate != hashMove) {
            move = candidate;
            return true;
        }
    }
    return false;
}

}  // namespace

void startPicker(MovePicker& picker, Position& position, PickerMode mode, Move hashMove,
                 int32_t ply, int32_t threshold) {
    picker.phase = mode;
    picker.quietIndex = 0;
    picker.captureIndex = 0;
    picker.quietCount = 0;
    picker.captureCount = 0;
    picker.capturesGenerated = 0;
    picker.hashMove = hashMove;
    picker.quietsHandedOut = 0;
    Move* list = pickerMoves[ply];
    picker.list = list;
    if (mode == Evasions) {
        picker.quietCount = generateEvasions(position, list);
    } else if (mode == Quiescence) {
        picker.quietIndex = threshold;
        picker.capturesGenerated = generateCaptures(position, list);
        picker.captureCount = sortCapturesReaching(position, list, threshold);
    }
}

bool nextMove(MovePicker& picker, Position& position, int32_t ply, Move& move) {
    Move* list = picker.list;
    // Every mode starts with the hash move (its phase is the mode's code,
    // below every later phase): given out here, before the phase switch.
    if (picker.phase < FirstLaterPhase) {
        picker.phase = picker.phase * 10 + 1;
        if (!isEndOfList(picker.hashMove)) {
            move = picker.hashMove;
            return true;
        }
    }
    for (;;) {
        switch (picker.phase) {
            case QuiescenceCaptures:
            case FullGoodCaptures:
            case ShallowGoodCaptures:
                if (takeNextOf(list, picker.captureIndex, picker.captureCount, picker.hashMove,
                               move))
                    return true;
                ++picker.phase;
                break;

            case FullGenerateCaptures:
            case ShallowGenerateCaptures:
                picker.capturesGenerated = generateCaptures(position, list);
                picker.captureCount = sortCapturesReaching(
                    position, list, picker.phase == FullGenerateCaptures ? -100 : 0);
                picker.captureIndex = 0;
                ++picker.phase;
                break;

            case FullGenerateQuiets: {
                Move* quiets = list + picker.capturesGenerated;
                picker.quietCount = generateQuiets(position, quiets);
                picker.quietIndex = picker.capturesGenerated;
                // A quiet move equal to the hash move was handed out already.
                if (!isEndOfList(picker.hashMove)) {
                    for (int32_t i = 0; i < picker.quietCount; ++i) {
                        if (quiets[i] == picker.hashMove) {
                            markUsed(quiets[i]);
                            break;
                        }
                    }
                }
                ++picker.phase;
                break;
            }

            case FullFirstKiller:
            case FullSecondKiller: {
                const KillerSlot& killer =
                    killerMoves[position.sideToMove][ply][picker.phase - FullFirstKiller];
                ++picker.phase;
                if (takeKiller(position, picker, list, killer, move)) return true;
                break;
            }

            case FullScoreHistory: {
                // The history hands out the quiet moves of the highest
                // scores above 0, the first in the list among equal scores,
                // until OrderedQuietMoves quiet moves are out: those are
                // picked here in one pass. A move handed out already (the
                // hash move, the killers) is passed over.
                const int32_t(*history)[64][64] = historyTable[position.sideToMove];
                const int32_t wanted = OrderedQuietMoves - picker.quietsHandedOut;
                int32_t kept = 0;
                const int32_t end = picker.capturesGenerated + picker.quietCount;
                for (int32_t i = picker.capturesGenerated; i < end && wanted > 0; ++i) {
                    const Move quiet = list[i];
                    if (isEndOfList(quiet)) continue;
                    const Square to = moveTo(quiet);
                    const int32_t score = history[balanceIndex(position, to)][moveFrom(quiet)][to];
                    if (score <= 0 || (kept == wanted && score <= picker.historyScore[kept - 1]))
                        continue;
                    int32_t j = kept < wanted ? kept++ : kept - 1;
                    for (; j > 0 && picker.historyScore[j - 1] < score; --j) {
                        picker.historyScore[j] = picker.historyScore[j - 1];
                        picker.historyIndex[j] = picker.historyIndex[j - 1];
                    }
                    picker.historyScore[j] = score;
                    picker.historyIndex[j] = i;
                }
                picker.historyCount = kept;
                picker.historyNext = 0;
                ++picker.phase;
                break;
            }

            case FullHistory:
                if (picker.historyNext < picker.historyCount) {
                    const int32_t i = picker.historyIndex[picker.historyNext++];
                    move = list[i];
                    markUsed(list[i]);
                    ++picker.quietsHandedOut;
                    return true;
                }
                ++picker.phase;
                break;

            case FullRemainingQuiets: {
                int32_t end = picker.capturesGenerated + picker.quietCount;
                while (picker.quietIndex < end) {
                    Move candidate = list[picker.quietIndex++];
                    if (!isEndOfList(candidate)) {
                        move = candidate;
                        return true;
                    }
                }
                // The bad captures were left in generation order.
                sortCapturesByValue(position, list + picker.captureCount,
                                    picker.capturesGenerated - picker.captureCount);
                picker.captureIndex = picker.captureCount;
                ++picker.phase;
                break;
            }

            case FullBadCaptures:
                if (takeNextOf(list, picker.captureIndex, picker.capturesGenerated, picker.hashMove,
                               move))
                    return true;
                ++picker.phase;
                break;

            case ShallowGenerateChecks:
                picker.quietCount = checkingMoves(position, list + picker.capturesGenerated);
                picker.quietIndex = picker.capturesGenerated;
                ++picker.phase;
                break;

            case ShallowChecks:
                if (takeNextOf(list, picker.quietIndex,
                               picker.capturesGenerated + picker.quietCount, picker.hashMove, move))
                    return true;
                ++picker.phase;
                break;

            case EvasionsList:
                if (takeNextOf(list, picker.captureIndex, picker.quietCount, picker.hashMove, move))
                    return true;
                ++picker.phase;
                break;

            default:  // every mode's last phase: nothing follows
                return false;
        }
    }
}

void rememberGoodMove(const Position& position, Move move, int32_t plies, int32_t ply) {
    Colour side = position.sideToMove;
    Square from = moveFrom(move);
    Square to = moveTo(move);
    int32_t balance = balanceIndex(position, to);
    // Saturating, so that a very long analysis cannot overflow a counter.
    int32_t& counter = historyTable[side][balance][from][to];
    int32_t gain = plies * plies;
    counter = counter > INT32_MAX - gain ? INT32_MAX : counter + gain;
    historyRowsInUse[side][balance] |= SquareSet{1} << from;
    KillerSlot* killers = killerMoves[side][ply];
    if (move != killers[0].move) {
        killers[1] = killers[0];
        killers[0].move = move;
        killers[0].balance = balance;
    }
}

int32_t checkingMoves(const Position& position, MoveList list) {
    Colour us = position.sideToMove;
    Colour them = opponentOf(us);
    Square king = position.kingSquare[them];
    SquareSet own = position.byColour[us];
    SquareSet empty = ~occupied(position);
    const int16_t* ourCount = attackCounts(position)[us];
    const int16_t* theirCount = attackCounts(position)[them];
    int32_t count = 0;

    // Contact checks: the destination touches the king, is defended by
    // another of our pieces and attacked by the king alone. Those squares
    // are found first: most often there is none, and no piece's attacks
    // need to be looked up.
    SquareSet contact = 0;
    for (SquareSet near = kingAttack[king] & empty; near;) {
        const Square to = popLowestSquare(near);
        if (ourCount[to] > 1 && theirCount[to] == 1) contact |= bit[to];
    }
    auto contactChecks = [&](PieceType kind, SquareSet pieces, SquareSet nearKing) {
        const SquareSet goals = nearKing & contact;
        if (goals == 0) return;
        while (pieces) {
            Square from = popLowestSquare(pieces);
            SquareSet targets = pieceAttacks(position, kind, us, from) & goals;
            while (targets) list[count++] = makeMoveValue(from, popLowestSquare(targets), kind);
        }
    };
    contactChecks(Queen, position.byType[Queen] & own, kingAttack[king]);
    contactChecks(Rook, position.byType[Rook] & own, orthogonalStep[king]);
    // Knight checks onto squares they do not attack at all.
    SquareSet knights = position.byType[Knight] & own;
    while (knights) {
        Square from = popLowestSquare(knights);
        SquareSet targets = knightAttack[from] & knightAttack[king] & empty;
        while (targets) {
            Square to = popLowestSquare(targets);
            if (theirCount[to] == 0) list[count++] = makeMoveValue(from, to, Knight);
        }
    }
    contactChecks(Bishop, position.byType[Bishop] & own, diagonalStep[king]);
    list[count] |= EndOfList;
    return count;
}

void setHistoryCounter(Colour side, int32_t balance, Square from, Square to, int32_t value) {
    historyTable[side][balance][from][to] = value;
    historyRowsInUse[side][balance] |= SquareSet{1} << from;
}

void clearHistoryAndKillers() {
    std::memset(historyTable, 0, sizeof historyTable);
    std::memset(historyRowsInUse, 0, sizeof historyRowsInUse);
    for (auto& side : killerMoves) {
        for (auto& plySlots : side) {
            for (KillerSlot& slot : plySlots) {
                slot.move |= EndOfList;
                slot.balance = 0;
            }
        }
    }
}

void ageHistory() {
    // Counters never go below 0 (they only grow, saturating, and are
    // divided), so the division by 8 is a plain shift. Only the rows in use
    // can hold a counter above 0; the rest would stay 0.
    for (int32_t side = 0; side < 2; ++side) {
        for (int32_t balance = 0; balance < 25; ++balance) {
            SquareSet& inUse = historyRowsInUse[side][balance];
            for (SquareSet rows = inUse; rows;) {
                const Square from = popLowestSquare(rows);
                int32_t* row = historyTable[side][balance][from];
                int32_t left = 0;
                for (int32_t to = 0; to < 64; ++to) left |= row[to] >>= 3;
                if (left == 0) inUse &= ~(SquareSet{1} << from);
            }
        }
    }
}
