// The rules of movement the generator needs, over a placement of a class's
// men: whether a king is attacked, the moves of one side and the moves that
// could have led to a placement ("unmoves"). Castling never occurs in these
// endings; en passant is not generated.
#pragma once

#include <initializer_list>

#include "class_layout.h"
#include "geometry.h"

namespace tbgen {

inline constexpr int NoMan = -1;

inline SquareSet occupancy(const ClassLayout& layout, const Placement& placement,
                           int without = NoMan) {
    SquareSet occupied = 0;
    for (int man = 0; man < layout.men; ++man)
        if (man != without) occupied |= bit(placement.square[man]);
    return occupied;
}

// Whether the king of the colour is attacked, the man `without` (a man just
// captured) taken off the board.
inline bool kingAttacked(const ClassLayout& layout, const Placement& placement, int colour,
                         int without = NoMan) {
    const SquareSet occupied = occupancy(layout, placement, without);
    const int king = placement.square[layout.kingSlot(colour)];
    for (int man = 0; man < layout.men; ++man)
        if (man != without && layout.colour[man] != colour &&
            attacks(layout.kind[man], layout.colour[man], placement.square[man], king, occupied))
            return true;
    return false;
}

inline bool isLinePiece(int kind) {
    return kind == Rook || kind == Bishop || kind == Queen;
}

// Whether a line piece of the kind on from would see target on an empty
// board.
inline bool onLineOf(int kind, int from, int target) {
    const Geometry& g = geometry();
    return (kind != Bishop && g.orthogonal[from][target]) ||
           (kind != Rook && g.diagonal[from][target]);
}

// What lets most moves of a colour skip the test of its king's safety: a
// move of a man other than the king, with the king not in check and the man
// not pinned to it, leaves the king as safe as it was.
struct KingSafety {
    bool inCheck = false;
    SquareSet pinned = 0;  // the colour's men between its king and a line piece
    // Whether the move of the man from its square needs the full test.
    bool needsTest(int man, int kingMan, int from) const {
        return man == kingMan || inCheck || (pinned & bit(from));
    }
};

inline KingSafety kingSafety(const ClassLayout& layout, const Placement& placement, int colour) {
    const Geometry& g = geometry();
    KingSafety safety;
    const SquareSet occupied = occupancy(layout, placement);
    const int king = placement.square[layout.kingSlot(colour)];
    SquareSet own = 0;
    for (int man = 0; man < layout.men; ++man)
        if (layout.colour[man] == colour) own |= bit(placement.square[man]);
    for (int man = 0; man < layout.men; ++man) {
        if (layout.colour[man] == colour) continue;
        const int from = placement.square[man], kind = layout.kind[man];
        if (attacks(kind, layout.colour[man], from, king, occupied)) {
            safety.inCheck = true;
        } else if (isLinePiece(kind) && onLineOf(kind, from, king)) {
            const SquareSet between = g.between[from][king] & occupied;
            if ((between & (between - 1)) == 0 && (between & own)) safety.pinned |= between;
        }
    }
    return safety;
}

// The same for the moves that could have led to a placement: whether, before
// the move of one of the mover's men, the other side's king stood attacked.
// Only that man on its former square can attack it then, unless another of
// the mover's men gives check now or the square the man leaves opens a line.
struct UnmoveSafety {
    uint32_t checkers = 0;  // the mover's men attacking the king, one bit each
    SquareSet lines = 0;    // squares between the king and the mover's line pieces
    bool needsTest(int man, int to) const {
        return (checkers & ~(1u << man)) || (lines & bit(to));
    }
};

inline UnmoveSafety unmoveSafety(const ClassLayout& layout, const Placement& placement,
                                 int mover) {
    const Geometry& g = geometry();
    UnmoveSafety safety;
    const SquareSet occupied = occupancy(layout, placement);
    const int king = placement.square[layout.kingSlot(1 - mover)];
    for (int man = 0; man < layout.men; ++man) {
        if (layout.colour[man] != mover) continue;
        const int from = placement.square[man], kind = layout.kind[man];
        if (attacks(kind, mover, from, king, occupied)) safety.checkers |= 1u << man;
        if (isLinePiece(kind) && onLineOf(kind, from, king)) safety.lines |= g.between[from][king];
    }
    return safety;
}

// Squares distinct, kings apart, pawns off the first and last ranks.
bool validPlacement(const ClassLayout& layout, const Placement& placement);

// Calls visit(man, to, promotion, captured) for every move of the colour,
// whether or not it leaves its own king attacked (the caller checks that);
// promotion is the new kind or NoMan, captured the man taken or NoMan.
template <typename Visit>
void forEachMove(const ClassLayout& layout, const Placement& placement, int colour, Visit&& visit) {
    const Geometry& g = geometry();
    const SquareSet occupied = occupancy(layout, placement);
    auto manOn = [&](int square) {
        for (int man = 0; man < layout.men; ++man)
            if (placement.square[man] == square) return man;
        return NoMan;
    };
    for (int man = 0; man < layout.men; ++man) {
        if (layout.colour[man] != colour) continue;
        const int from = placement.square[man];
        const int kind = layout.kind[man];
        auto target = [&](int to) {
            if (!(occupied & bit(to))) {
                visit(man, to, NoMan, NoMan);
                return true;
            }
            int other = manOn(to);
            if (layout.colour[other] != colour && layout.kind[other] != King)
                visit(man, to, NoMan, other);
            return false;
        };
        if (kind == Pawn) {
            const int step = colour == White ? 8 : -8;
            const int lastRank = colour == White ? 7 : 0, startRank = colour == White ? 1 : 6;
            auto pawnTo = [&](int to, int captured) {
                if (rankOf(to) != lastRank) return visit(man, to, NoMan, captured);
                for (int promotion : {Queen, Rook, Bishop, Knight})
                    visit(man, to, promotion, captured);
            };
            if (!(occupied & bit(from + step))) {
                pawnTo(from + step, NoMan);
                if (rankOf(from) == startRank && !(occupied & bit(from + 2 * step)))
                    pawnTo(from + 2 * step, NoMan);
            }
            for (SquareSet set = g.pawnAttacks[colour][from] & occupied; set; set &= set - 1) {
                int other = manOn(__builtin_ctzll(set));
                if (layout.colour[other] != colour && layout.kind[other] != King)
                    pawnTo(placement.square[other], other);
            }
        } else if (kind == King || kind == Knight) {
            for (SquareSet set = (kind == King ? g.kingAttacks : g.knightAttacks)[from]; set;
                 set &= set - 1)
                target(__builtin_ctzll(set));
        } else {
            const int first = kind == Bishop ? 4 : 0, last = kind == Rook ? 4 : 8;
            for (int line = first; line < last; ++line)
                for (int f = fileOf(from) + LineSteps[line][0],
                         r = rankOf(from) + LineSteps[line][1];
                     f >= 0 && f < 8 && r >= 0 && r < 8 && target(squareAt(f, r));
                     f += LineSteps[line][0], r += LineSteps[line][1]) {
                }
        }
    }
}

// Calls visit(man, from) for every square from which a man of the colour
// could have come to its square by a move that captured nothing and
// promoted nothing (pawns step back one or, from their fourth rank, two).
template <typename Visit>
void forEachUnmove(const ClassLayout& layout, const Placement& placement, int colour,
                   Visit&& visit) {
    const Geometry& g = geometry();
    const SquareSet occupied = occupancy(layout, placement);
    for (int man = 0; man < layout.men; ++man) {
        if (layout.colour[man] != colour) continue;
        const int at = placement.square[man];
        const int kind = layout.kind[man];
        if (kind == Pawn) {
            const int back = colour == White ? -8 : 8;
            const int from = at + back;
            if (rankOf(from) < 1 || rankOf(from) > 6 || (occupied & bit(from))) continue;
            visit(man, from);
            if (rankOf(at) == (colour == White ? 3 : 4) && !(occupied & bit(from + back)))
                visit(man, from + back);
        } else if (kind == King || kind == Knight) {
            for (SquareSet set = (kind == King ? g.kingAttacks : g.knightAttacks)[at] & ~occupied;
                 set; set &= set - 1)
                visit(man, __builtin_ctzll(set));
        } else {
            const int first = kind == Bishop ? 4 : 0, last = kind == Rook ? 4 : 8;
            for (int line = first; line < last; ++line)
                for (int f = fileOf(at) + LineSteps[line][0], r = rankOf(at) + LineSteps[line][1];
                     f >= 0 && f < 8 && r >= 0 && r < 8 && !(occupied & bit(squareAt(f, r)));
                     f += LineSteps[line][0], r += LineSteps[line][1])
                    visit(man, squareAt(f, r));
        }
    }
}

}  // namespace tbgen
