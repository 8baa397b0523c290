/*
 * Numbers the placements of a material class's men densely and turns such numbers back into
 * placements. ClassLayout::of fixes the order of the men, and stateOf and placementOf both build
 * on that order: the White king's index is the leading digit, followed by one base-64 digit for
 * each further man. The king tables, worked out at compile time, supply the index and the
 * symmetry; stateOf picks the frame and stateIn computes the number in it.
 */
#include "class_layout.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "tablebase/tb_classes.h"

namespace tbgen {

namespace {

// The White king's squares the layouts keep: a1-d1-d4 without pawns, files
// a to d with pawns; and for every square the symmetry that brings it there.
struct KingFrames {
    // An index is -1 for a square outside the kept part, so look it up only after the transform.
    int pawnlessIndex[64], pawnIndex[64];
    int pawnlessSquare[10], pawnSquare[32];
    int pawnlessTransform[64], pawnTransform[64];
};

constexpr KingFrames buildKingFrames() {
    KingFrames k{};
    int pawnless = 0, pawn = 0;
    for (int square = 0; square < 64; ++square) {
        int file = fileOf(square), rank = rankOf(square);
        k.pawnlessIndex[square] = k.pawnIndex[square] = -1;
        if (file < 4 && rank < 4 && rank <= file)
            k.pawnlessSquare[k.pawnlessIndex[square] = pawnless++] = square;
        if (file < 4) k.pawnSquare[k.pawnIndex[square] = pawn++] = square;
        // A king on h7 (file 7, rank 6) gets t = 3 and lands on file 0, rank 1; the rank exceeds
        // the file, so bit 2 is added and t = 7 takes it to b1.
        int t = (file >= 4 ? 1 : 0) | (rank >= 4 ? 2 : 0);
        int f = (t & 1) ? 7 - file : file, r = (t & 2) ? 7 - rank : rank;
        k.pawnlessTransform[square] = t | (r > f ? 4 : 0);
        k.pawnTransform[square] = file >= 4 ? 1 : 0;
    }
    return k;
}

constexpr KingFrames kingFrameTables = buildKingFrames();
constexpr const KingFrames& kingFrames() {
    return kingFrameTables;
}

}  // namespace

ClassLayout ClassLayout::of(int id) {
    if (id < 1 || id > TbClassCount) throw std::invalid_argument("no such class");
    int32_t counts[2][TbKinds];
    signatureCounts(tbClasses[id].signature, counts);
    ClassLayout layout;
    layout.id = id;
    layout.signature = tbClasses[id].signature;
    layout.colour[0] = White, layout.kind[0] = King;
    layout.colour[1] = Black, layout.kind[1] = King;
    layout.men = 2;
    for (int side = 0; side < 2; ++side)
        for (int kind = Queen; kind >= Pawn; --kind)
            for (int n = 0; n < counts[side][kind]; ++n) {
                if (layout.men == MaxMen) throw std::invalid_argument("class too large");
                layout.colour[layout.men] = side;
                layout.kind[layout.men] = kind;
                // False for the kings and the first man of each group, which stops the sort in
                // stateIn at the group's start.
                layout.sameAsPrevious[layout.men] = n > 0;
                layout.pawns = layout.pawns || kind == Pawn;
                ++layout.men;
            }
    // Three men give 10 * 64 * 64 = 40,960 states without pawns and 32 * 64 * 64 = 131,072 with
    // them.
    layout.statesPerSide = layout.pawns ? 32 : 10;
    for (int man = 1; man < layout.men; ++man) layout.statesPerSide *= 64;
    return layout;
}

namespace {

uint64_t stateIn(const ClassLayout& layout, const Placement& placement, int t) {
    const KingFrames& k = kingFrames();
    const uint8_t* transform = geometry().transform[t];
    int square[MaxMen] = {};
    for (int man = 0; man < layout.men; ++man) {
        square[man] = transform[placement.square[man]];
        // Insertion into ascending order among interchangeable men.
        for (int at = man; layout.sameAsPrevious[at] && square[at - 1] > square[at]; --at)
            std::swap(square[at - 1], square[at]);
    }
    uint64_t state =
        static_cast<uint64_t>(layout.pawns ? k.pawnIndex[square[0]] : k.pawnlessIndex[square[0]]);
    for (int man = 1; man < layout.men; ++man)
        state = state * 64 + static_cast<uint64_t>(square[man]);
    return state;
}

}  // namespace

uint64_t stateOf(const ClassLayout& layout, const Placement& placement) {
    const KingFrames& k = kingFrames();
    const int whiteKing = placement.square[0];
    // With pawns only the file mirror is allowed, and no king stands on its axis, so there is a
    // single frame.
    if (layout.pawns) return stateIn(layout, placement, k.pawnTransform[whiteKing]);
    // A king on the a1-h8 diagonal leaves two frames: the one with the Black
    // king below the diagonal, or with that king on it too the one with the
    // smaller number.
    const int t = k.pawnlessTransform[whiteKing];
    const int square = geometry().transform[t][whiteKing];
    if (fileOf(square) != rankOf(square)) return stateIn(layout, placement, t);
    const int blackKing = geometry().transform[t][placement.square[1]];
    if (rankOf(blackKing) < fileOf(blackKing)) return stateIn(layout, placement, t);
    // Exchanging file and rank keeps the White king in place: a1, b3 and a third man on d1 become
    // a1, c2, a4, giving (0 * 64 + 10) * 64 + 24 = 664.
    if (rankOf(blackKing) > fileOf(blackKing)) return stateIn(layout, placement, t ^ 4);
    return std::min(stateIn(layout, placement, t), stateIn(layout, placement, t ^ 4));
}

// Takes the digits off from the last man backwards; what remains indexes the king table, so state
// must be below statesPerSide. With three pawnless men, 664 gives 24 (a4), 10 (c2) and 0 (a1).
void placementOf(const ClassLayout& layout, uint64_t state, Placement& placement) {
    for (int man = layout.men - 1; man >= 1; --man) {
        placement.square[man] = static_cast<int>(state % 64);
        state /= 64;
    }
    const KingFrames& k = kingFrames();
    placement.square[0] = layout.pawns ? k.pawnSquare[state] : k.pawnlessSquare[state];
}

}  // namespace tbgen
