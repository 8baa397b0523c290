// The four piece primitives that makeMove is built from, and the
// attack-count updates they use. keyFlag XORs the piece keys into hashKey;
// fullFlag also keeps pstScore and the attack counts and reports attack sets.
// Without fullFlag only board, the five sets and material change. (unmakeMove
// needs none of them: it restores what makeMove saved.)
#pragma once

#include <cstdint>
#include <cstring>

#include "position/attack_count_changes.h"
#include "position/attack_tables.h"
#include "position/hash_keys.h"
#include "position/piece_square_tables.h"
#include "position/position.h"
#include "position/types.h"

inline void setOccupied(Position& position, Square s) {
    const OccupancyBits& bits = occupancyBits[s];
    position.occupiedRot90 |= bits.rot90;
    position.occupiedDiagA |= bits.diagA;
    position.occupiedDiagB |= bits.diagB;
}
inline void clearOccupied(Position& position, Square s) {
    const OccupancyBits& bits = occupancyBits[s];
    position.occupiedRot90 &= ~bits.rot90;
    position.occupiedDiagA &= ~bits.diagA;
    position.occupiedDiagB &= ~bits.diagB;
}

// Counts a set of attacks of a colour up or down, square by square (the ray
// corrections' sets are small and most often empty).
inline void countAttacks(Position& position, Colour colour, SquareSet attacks, int16_t delta) {
    int16_t* counts = attackCounts(position)[colour];
    for (SquareSet rest = attacks; rest;) counts[popLowestSquare(rest)] += delta;
}

// Counts the squares of up one up and those of down one down in a colour's
// counts.
inline void countAttackChanges(Position& position, Colour colour, SquareSet up, SquareSet down) {
    changeAttackCounts(attackCounts(position)[colour], up, down);
}

// What a rook and a bishop standing on a square would reach with the current
// occupancy (the square's own bit plays no part). Every slider attack set and
// every ray correction at that square is made of these two look-ups, so a
// primitive takes those it needs once and shares them (a look-up not taken
// is 0).
struct LineAttacks {
    SquareSet straight;
    SquareSet diagonal;
};
inline constexpr bool movesStraight(PieceType kind) {
    return kind == Rook || kind == Queen;
}
inline constexpr bool movesDiagonally(PieceType kind) {
    return kind == Bishop || kind == Queen;
}
// The line look-ups at a square that pieces of two kinds need.
inline LineAttacks lineAttacksFor(const Position& position, Square s, PieceType a, PieceType b) {
    return {movesStraight(a) || movesStraight(b) ? rookAttacks(position, s) : 0,
            movesDiagonally(a) || movesDiagonally(b) ? bishopAttacks(position, s) : 0};
}

// Attack set of a piece of the kind and colour on s, taken from the square's
// line look-ups for a slider.
inline SquareSet attacksUsingLines(PieceType kind, Colour colour, Square s,
                                   const LineAttacks& lines) {
    switch (kind) {
        case Bishop:
            return lines.diagonal;
        case Rook:
            return lines.straight;
        case Queen:
            return lines.straight | lines.diagonal;
        default:
            return stepperAttacks(kind, colour, s);
    }
}

// The ray corrections for a piece leaving an empty square (rayDelta +1) or
// entering it (rayDelta -1): the counts of the sliders of both colours that
// reach the square, which now see through it (+1) or stop there (-1), are
// corrected. The square must be empty in the occupancy sets, and the count
// of a colour at the square must not be 0 while one of its sliders reaches
// it (a count the mover's own change has already raised still serves).
// With the square empty, what a slider on q reaches past it is what a
// slider on the square reaches along the same line away from q, so the line
// look-ups from the square serve every slider and both colours. lines holds
// the look-ups a piece of the kind took at the square (those along its own
// lines; 0 for one not taken); one a slider needs is taken too, only when a
// slider of a colour that counts the square stands on it. Returns lines with
// those look-ups added.
inline LineAttacks correctRaysAt(Position& position, Square square, int16_t rayDelta,
                                 LineAttacks lines, PieceType kind) {
    AttackCounts& counts = attackCounts(position);
    const bool white = counts[White][square] != 0;
    const bool black = counts[Black][square] != 0;
    const SquareSet watchers =
        (white ? position.byColour[White] : 0) | (black ? position.byColour[Black] : 0);
    const SquareSet queens = position.byType[Queen];
    const SquareSet straightSliders =
        watchers & (position.byType[Rook] | queens) & squareLines[square].straight;
    const SquareSet diagonalSliders =
        watchers & (position.byType[Bishop] | queens) & squareLines[square].diagonal;
    if (!movesStraight(kind) && straightSliders) lines.straight = rookAttacks(position, square);
    if (!movesDiagonally(kind) && diagonalSliders) lines.diagonal = bishopAttacks(position, square);
    const SquareSet reaching =
        (lines.straight & straightSliders) | (lines.diagonal & diagonalSliders);
    if (reaching) {
        for (Colour c = White; c <= Black; ++c) {
            // Each ray lies on a line through the square, so it meets the
            // line look-ups of the other direction nowhere.
            SquareSet rays = 0;
            for (SquareSet q = reaching & position.byColour[c]; q;)
                rays |= beyond[popLowestSquare(q)][square];
            countAttacks(position, c, rays & (lines.straight | lines.diagonal), rayDelta);
        }
    }
    return lines;
}

// A piece of the kind and colour leaving an empty square (rayDelta +1) or
// entering it (rayDelta -1), in full mode: corrects the rays through the
// square (correctRaysAt) and returns the piece's attack set from it.
inline SquareSet attacksAndRaysAt(Position& position, Colour colour, PieceType kind, Square square,
                                  int16_t rayDelta) {
    const LineAttacks lines = correctRaysAt(position, square, rayDelta,
                                            lineAttacksFor(position, square, kind, kind), kind);
    return attacksUsingLines(kind, colour, square, lines);
}

// A piece's share of pstScore (white's sum minus black's).
inline int32_t pstTerm(int32_t phase, Colour colour, PieceType kind, Square square) {
    return colour == White ? pst(phase, White, kind, square) : -pst(phase, Black, kind, square);
}

// Everything removePieceWith does but counting the piece's own attacks
// down: in full mode it returns them, otherwise 0.
template <bool keyFlag, bool fullFlag>
inline SquareSet liftPieceWith(Position& position, Colour colour, PieceType kind, Square square) {
    SquareSet attacks = 0;
    position.board[square] = Empty;
    position.material[colour] -= pieceValue[kind];
    if constexpr (fullFlag) {
        int32_t phase = gamePhase(position);
        position.pstScore -= pstTerm(phase, colour, kind, square);
    }
    position.byColour[colour] &= ~bit[square];
    position.byType[kind] &= ~bit[square];
    clearOccupied(position, square);
    if constexpr (fullFlag) attacks = attacksAndRaysAt(position, colour, kind, square, 1);
    if constexpr (keyFlag) position.hashKey ^= pieceKey[colour][kind][square];
    return attacks;
}

template <bool keyFlag, bool fullFlag>
inline void removePieceWith(Position& position, SquareSet& out, Colour colour, PieceType kind,
                            Square square) {
    out = liftPieceWith<keyFlag, fullFlag>(position, colour, kind, square);
    // The rays through the square are corrected before the piece's own
    // attacks are counted down: the corrections read the counts at the
    // square, which the piece never attacks itself, so the order changes
    // nothing.
    if constexpr (fullFlag) countAttackChanges(position, colour, 0, out);
}

template <bool keyFlag, bool fullFlag>
inline void addPieceWith(Position& position, SquareSet& out, Colour colour, PieceType kind,
                         Square square) {
    out = 0;
    position.board[square] = kind;
    position.material[colour] += pieceValue[kind];
    if constexpr (fullFlag) {
        int32_t phase = gamePhase(position);
        position.pstScore += pstTerm(phase, colour, kind, square);
        out = attacksAndRaysAt(position, colour, kind, square, -1);
        countAttackChanges(position, colour, out, 0);
    }
    position.byColour[colour] |= bit[square];
    position.byType[kind] |= bit[square];
    setOccupied(position, square);
    if constexpr (keyFlag) position.hashKey ^= pieceKey[colour][kind][square];
}

// Moves a piece to an empty square. In full mode it records the piece's
// attacks from its from-square and those it gained in fromAttacks[ply] and
// gainedAttacks[ply]. A fixedKind other than Empty is the moving kind known
// at compile time (the kind argument is then ignored), so that the attack
// look-ups of that kind are chosen by the compiler. With freshCounts the
// current count table has not been written yet: it is filled from the one
// below, with the mover's change made on the way, which saves copying that
// colour's counts and then reading them back.
template <bool keyFlag, bool fullFlag, PieceType fixedKind = Empty, bool freshCounts = false>
inline void movePieceOfKind(Position& position, Colour colour, PieceType anyKind, Square from,
                            Square to) {
    const PieceType kind = fixedKind != Empty ? fixedKind : anyKind;
    position.board[from] = Empty;
    position.board[to] = kind;
    // The piece's value at its from-square is taken at the phase of the
    // material without the piece, at its to-square at the phase with it; the
    // material itself ends where it began.
    if constexpr (fullFlag) {
        const int32_t totalMaterial = position.material[White] + position.material[Black];
        const int32_t phase = phaseOfMaterial(totalMaterial - pieceValue[kind]);
        position.pstScore +=
            pstTerm(gamePhase(position), colour, kind, to) - pstTerm(phase, colour, kind, from);
    }
    position.byColour[colour] &= ~bit[from];
    position.byType[kind] &= ~bit[from];
    clearOccupied(position, from);
    if constexpr (fullFlag) {
        // With the piece lifted and neither square occupied, its attacks
        // from both squares come first, then its change of the counts, then
        // the rays through both squares. (The mover attacks neither square
        // from itself, so after its change no count the corrections read is
        // below the number of its colour's sliders reaching that square.)
        const LineAttacks fromLines = lineAttacksFor(position, from, kind, kind);
        const LineAttacks toLines = lineAttacksFor(position, to, kind, kind);
        const SquareSet before = attacksUsingLines(kind, colour, from, fromLines);
        const SquareSet after = attacksUsingLines(kind, colour, to, toLines);
        AttackCounts& counts = attackCounts(position);
        if constexpr (freshCounts) {
            const AttackCounts& below = position.attackCountStack[position.countLevel - 1];
            std::memcpy(counts[1 - colour], below[1 - colour], sizeof counts[0]);
            changeAttackCounts(below[colour], counts[colour], after, before);
        } else {
            changeAttackCounts(counts[colour], after, before);
        }
        correctRaysAt(position, from, 1, fromLines, kind);
        correctRaysAt(position, to, -1, toLines, kind);
        position.fromAttacks[position.ply] = before;
        position.gainedAttacks[position.ply] = after & ~before;
    }
    position.byColour[colour] |= bit[to];
    position.byType[kind] |= bit[to];
    setOccupied(position, to);
    if constexpr (keyFlag)
        position.hashKey ^= pieceKey[colour][kind][from] ^ pieceKey[colour][kind][to];
}

// Exchanges the piece on a square for another (a capture, or its reversal).
// In full mode moverBefore holds attacks of the mover that are still
// counted although it no longer makes them (those from the square it came
// from, when it was lifted there): squares it attacks from both keep their
// count. Always inlined: each capturing make then knows its kinds, and the
// compiler would otherwise keep this one out of line.
template <bool keyFlag, bool fullFlag>
[[gnu::always_inline]] inline void replacePieceWith(Position& position, SquareSet& out,
                                                    Colour capturedColour, PieceType capturedKind,
                                                    Colour moverColour, PieceType moverKind,
                                                    Square square, SquareSet moverBefore = 0) {
    out = 0;
    position.board[square] = moverKind;
    position.material[capturedColour] -= pieceValue[capturedKind];
    position.material[moverColour] += pieceValue[moverKind];
    if constexpr (fullFlag) {
        int32_t phase = gamePhase(position);
        if (capturedColour == Black)
            position.pstScore +=
                pst(phase, White, moverKind, square) + pst(phase, Black, capturedKind, square);
        else
            position.pstScore -=
                pst(phase, White, capturedKind, square) + pst(phase, Black, moverKind, square);
    }
    // The square stays occupied, so the rotated sets do not change, and both
    // pieces' attacks from it come from the same line look-ups.
    position.byColour[capturedColour] &= ~bit[square];
    position.byType[capturedKind] &= ~bit[square];
    position.byColour[moverColour] |= bit[square];
    position.byType[moverKind] |= bit[square];
    if constexpr (fullFlag) {
        const LineAttacks lines = lineAttacksFor(position, square, capturedKind, moverKind);
        const SquareSet lost = attacksUsingLines(capturedKind, capturedColour, square, lines);
        const SquareSet gained = attacksUsingLines(moverKind, moverColour, square, lines);
        countAttackChanges(position, capturedColour, 0, lost);
        countAttackChanges(position, moverColour, gained, moverBefore);
        out = lost | gained;
    }
    if constexpr (keyFlag)
        position.hashKey ^= pieceKey[capturedColour][capturedKind][square] ^
                            pieceKey[moverColour][moverKind][square];
}
