#include "tablebase/tb_index.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/processor_dispatch.h"

namespace {

// The kinds the enumeration tables know. OpponentPawn is a pawn of the side
// not to move counted as the first block (when the side to move has no
// men); it may stand on any square of ranks 2 to 7.
enum EnumKind : int8_t {
    OpponentPawn,
    MoverPawn,
    MoverKnight,
    MoverBishop,
    MoverRook,
    MoverQueen,
    EnumKinds
};

constexpr EnumKind enumKindOf[TbKinds] = {MoverPawn, MoverKnight, MoverBishop, MoverRook,
                                          MoverQueen};

// Signature order of the kinds: strongest first.
constexpr int32_t signatureOrder[TbKinds] = {TbQueen, TbRook, TbBishop, TbKnight, TbPawn};

constexpr int32_t PawnPairs = 1806;
constexpr int32_t PawnlessPairs = 462;
constexpr int32_t MaxPairs = PawnPairs;

// allowedPosition[kind][k][s]: position of s among the squares where a man
// of that kind may stand when the other king is on k, in ascending order;
// -1 where it may not stand. allowedCount[kind][k]: how many squares.
int8_t allowedPosition[EnumKinds][64][64];
int8_t allowedCount[EnumKinds][64];

// King pairs, for classes without [0] and with [1] pawns: the number of
// (side-to-move king, other king), -1 for a pair outside the numbering, and
// the pairs in number order.
int16_t pairNumber[2][64][64];
int8_t pairKing[2][MaxPairs][2];
int32_t pairCount[2];

uint32_t binomialTable[65][4];

// One kind of the first block: its men are the side to move's (or, for
// OpponentPawn, the other side's pawns).
struct BlockGroup {
    EnumKind kind;
    int8_t pieceKind;
    int8_t count;
};

// One digit of the other side's men after the first block.
struct Digit {
    int8_t pieceKind;
    int8_t count;
    // Kinds of the other side whose men are counted as occupied squares for
    // this digit (the kinds placed before it).
    uint32_t placedBefore;
    uint32_t radix;
};

struct IndexShape {
    bool pawns;      // pawn frame and pawn king-pair numbering
    bool flipBlock;  // the first block is taken in the top-bottom flipped frame
    int32_t groupCount;
    BlockGroup group[3];
    const uint32_t* offsets;  // per king pair; none without a first block
    int32_t digitCount;
    Digit digit[TbKinds];
    int32_t pawnDigitCount;  // the other side's pawns as the last digit
    uint32_t pawnDigitRadix;
    uint32_t range;
    int32_t moverCount[TbKinds];  // men per kind of the side to move
    int32_t otherCount[TbKinds];  // and of the other side
    int32_t men;                  // all men, kings included
};

IndexShape shapes[TbClassCount + 1][2];

// Offset arrays shared by every shape with the same first block.
constexpr int32_t MaxCompositions = 128;
struct Composition {
    bool pawns;
    int32_t groupCount;
    BlockGroup group[3];
    uint32_t* offsets;
};
Composition compositions[MaxCompositions];
int32_t compositionCount;

bool tablesBuilt;

bool adjacentOrSame(int32_t a, int32_t b) {
    const int32_t fileDistance = std::abs((a & 7) - (b & 7));
    const int32_t rankDistance = std::abs((a >> 3) - (b >> 3));
    return fileDistance <= 1 && rankDistance <= 1;
}

bool allowedSquare(EnumKind kind, int32_t k, int32_t s) {
    if (s == k) return false;
    const int32_t fileDistance = std::abs((s & 7) - (k & 7));
    const int32_t rankDistance = std::abs((s >> 3) - (k >> 3));
    switch (kind) {
        case OpponentPawn:
            return (s >> 3) >= 1 && (s >> 3) <= 6;
        case MoverPawn:
            if ((s >> 3) < 1 || (s >> 3) > 6) return false;
            if ((s & 7) != 0 && k == s + 7) return false;
            if ((s & 7) != 7 && k == s + 9) return false;
            return true;
        case MoverKnight:
            return fileDistance * rankDistance != 2;
        case MoverBishop:
            return !(fileDistance == 1 && rankDistance == 1);
        case MoverRook:
            return fileDistance + rankDistance != 1;
        case MoverQueen:
            return fileDistance > 1 || rankDistance > 1;
        default:
            return false;
    }
}

bool pairInNumbering(bool pawns, int32_t a, int32_t b) {
    if (adjacentOrSame(a, b) || (a & 7) >= 4) return false;
    if (pawns) return true;
    const int32_t file = a & 7, rank = a >> 3;
    if (rank >= 4 || rank > file) return false;
    return rank != file || (b >> 3) <= (b & 7);
}

void buildEnumerationTables() {
    for (int32_t kind = 0; kind < EnumKinds; ++kind) {
        for (int32_t k = 0; k < 64; ++k) {
            int8_t position = 0;
            for (int32_t s = 0; s < 64; ++s) {
                const bool allowed = allowedSquare(static_cast<EnumKind>(kind), k, s);
                allowedPosition[kind][k][s] = allowed ? position++ : -1;
            }
            allowedCount[kind][k] = position;
        }
    }
    for (int32_t pawns = 0; pawns < 2; ++pawns) {
        int32_t number = 0;
        for (int32_t a = 0; a < 64; ++a) {
            for (int32_t b = 0; b < 64; ++b) {
                if (!pairInNumbering(pawns != 0, a, b)) {
                    pairNumber[pawns][a][b] = -1;
                    continue;
                }
                pairNumber[pawns][a][b] = static_cast<int16_t>(number);
                pairKing[pawns][number][0] = static_cast<int8_t>(a);
                pairKing[pawns][number][1] = static_cast<int8_t>(b);
                ++number;
            }
        }
        pairCount[pawns] = number;
    }
    for (int32_t n = 0; n <= 64; ++n) {
        binomialTable[n][0] = 1;
        binomialTable[n][1] = static_cast<uint32_t>(n);
        binomialTable[n][2] = static_cast<uint32_t>(n * (n - 1) / 2);
        binomialTable[n][3] = static_cast<uint32_t>(n * (n - 1) * (n - 2) / 6);
    }
}

// Squares a man of the group may use with the side-to-move king on a and the
// other king on b: the allowed squares, less a's own square when it is one.
int32_t groupSquares(EnumKind kind, int32_t a, int32_t b) {
    return allowedCount[kind][b] - (allowedPosition[kind][b][a] >= 0 ? 1 : 0);
}

uint32_t blockPlacements(const BlockGroup* group, int32_t groupCount, int32_t a, int32_t b) {
    uint32_t placements = 1;
    for (int32_t g = 0; g < groupCount; ++g)
        placements *= binomialTable[groupSquares(group[g].kind, a, b)][group[g].count];
    return placements;
}

void* allocateOrExit(size_t bytes) {
    void* memory = std::malloc(bytes);
    if (memory == nullptr) {
        std::printf("*** Cannot allocate %d bytes of memory\n", static_cast<int>(bytes));
        std::fflush(stdout);
        std::_Exit(1);
    }
    return memory;
}

// The offset array of a first block, built on first use and shared.
const uint32_t* offsetsFor(bool pawns, const BlockGroup* group, int32_t groupCount) {
    for (int32_t c = 0; c < compositionCount; ++c) {
        const Composition& known = compositions[c];
        if (known.pawns != pawns || known.groupCount != groupCount) continue;
        bool same = true;
        for (int32_t g = 0; g < groupCount; ++g)
            same = same && known.group[g].kind == group[g].kind &&
                   known.group[g].count == group[g].count;
        if (same) return known.offsets;
    }
    if (compositionCount == MaxCompositions) {
        std::printf("*** Cannot allocate %d bytes of memory\n",
                    static_cast<int>(sizeof(Composition)));
        std::fflush(stdout);
        std::_Exit(1);
    }
    Composition& added = compositions[compositionCount++];
    added.pawns = pawns;
    added.groupCount = groupCount;
    std::memcpy(added.group, group, sizeof added.group);
    const int32_t pairs = pairCount[pawns ? 1 : 0];
    added.offsets = static_cast<uint32_t*>(allocateOrExit(sizeof(uint32_t) * (pairs + 1)));
    uint32_t sum = 0;
    for (int32_t p = 0; p < pairs; ++p) {
        added.offsets[p] = sum;
        const int8_t* kings = pairKing[pawns ? 1 : 0][p];
        sum += blockPlacements(group, groupCount, kings[0], kings[1]);
    }
    added.offsets[pairs] = sum;
    return added.offsets;
}

void buildShape(int32_t id, int32_t sideToMove) {
    int32_t counts[2][TbKinds];
    signatureCounts(tbClasses[id].signature, counts);
    const int32_t* mover = counts[sideToMove];
    const int32_t* other = counts[1 - sideToMove];
    IndexShape& shape = shapes[id][sideToMove];
    shape = IndexShape{};
    shape.pawns = counts[0][TbPawn] + counts[1][TbPawn] > 0;
    std::memcpy(shape.moverCount, mover, sizeof shape.moverCount);
    std::memcpy(shape.otherCount, other, sizeof shape.otherCount);
    shape.men = tbClassMen(id);

    int32_t moverMen = 0;
    for (int32_t kind = 0; kind < TbKinds; ++kind) moverMen += mover[kind];

    // First block: a kind with several men first, then the single men, each
    // in signature order; with no men of the side to move, the other side's
    // pawns.
    if (moverMen > 0) {
        for (int32_t several = 1; several >= 0; --several) {
            for (int32_t kind : signatureOrder) {
                if (mover[kind] == 0 || (mover[kind] > 1) != (several == 1)) continue;
                shape.group[shape.groupCount++] = {enumKindOf[kind], static_cast<int8_t>(kind),
                                                   static_cast<int8_t>(mover[kind])};
            }
        }
    } else if (other[TbPawn] > 0) {
        shape.group[shape.groupCount++] = {OpponentPawn, TbPawn,
                                           static_cast<int8_t>(other[TbPawn])};
    }
    bool blockHasPawns = false;
    for (int32_t g = 0; g < shape.groupCount; ++g)
        blockHasPawns = blockHasPawns || shape.group[g].pieceKind == TbPawn;
    shape.flipBlock = sideToMove == WeakToMove && blockHasPawns;

    const int32_t pairs = pairCount[shape.pawns ? 1 : 0];
    uint64_t range = static_cast<uint64_t>(pairs);
    if (shape.groupCount > 0) {
        shape.offsets = offsetsFor(shape.pawns, shape.group, shape.groupCount);
        range = shape.offsets[pairs];
    }

    // The other side's pieces: placed (for the counting of occupied squares)
    // single kinds first, then kinds with several men, each in signature
    // order; digits in signature order.
    int32_t occupied = 2 + moverMen + other[TbPawn];
    uint32_t placed = 0;
    uint32_t placedBefore[TbKinds] = {};
    uint32_t radix[TbKinds] = {};
    for (int32_t several = 0; several < 2; ++several) {
        for (int32_t kind : signatureOrder) {
            if (kind == TbPawn || other[kind] == 0 || (other[kind] > 1) != (several == 1)) continue;
            placedBefore[kind] = placed;
            radix[kind] = binomialTable[64 - occupied][other[kind]];
            placed |= 1u << kind;
            occupied += other[kind];
        }
    }
    for (int32_t kind : signatureOrder) {
        if (kind == TbPawn || other[kind] == 0) continue;
        shape.digit[shape.digitCount++] = {static_cast<int8_t>(kind),
                                           static_cast<int8_t>(other[kind]), placedBefore[kind],
                                           radix[kind]};
        range *= radix[kind];
    }
    if (moverMen > 0 && other[TbPawn] > 0) {
        shape.pawnDigitCount = other[TbPawn];
        shape.pawnDigitRadix = binomialTable[48 - mover[TbPawn]][other[TbPawn]];
        range *= shape.pawnDigitRadix;
    }
    shape.range = static_cast<uint32_t>(range);
}

// The squares of count men, sorted ascending.
void sortSquares(int32_t* square, int32_t count) {
    for (int32_t i = 1; i < count; ++i)
        for (int32_t j = i; j > 0 && square[j - 1] > square[j]; --j) {
            const int32_t lower = square[j];
            square[j] = square[j - 1];
            square[j - 1] = lower;
        }
}

// The combination number of up to three sorted distinct values.
uint32_t combination(const int32_t* value, int32_t count) {
    uint32_t number = 0;
    for (int32_t i = 0; i < count; ++i) number += binomialTable[value[i]][i + 1];
    return number;
}

inline uint64_t squaresBelow(int32_t s) {
    return (uint64_t{1} << s) - 1;
}

// A side's men and king brought into the frame of the index.
struct FramedSide {
    int32_t square[TbKinds][3];
    int32_t king;
    uint64_t men[TbKinds];  // square sets per kind
    uint64_t all;           // every man, king not included
};

void frameSide(const PieceLists& lists, const int32_t* counts, int32_t xorMask, bool transpose,
               FramedSide& framed) {
    auto frame = [xorMask, transpose](int32_t s) {
        s ^= xorMask;
        return transpose ? ((s & 7) << 3) | (s >> 3) : s;
    };
    framed.king = frame(lists.king);
    framed.all = 0;
    for (int32_t kind = 0; kind < TbKinds; ++kind) {
        framed.men[kind] = 0;
        for (int32_t i = 0; i < counts[kind]; ++i) {
            framed.square[kind][i] = frame(lists.square[kind][i]);
            framed.men[kind] |= uint64_t{1} << framed.square[kind][i];
        }
        sortSquares(framed.square[kind], counts[kind]);
        framed.all |= framed.men[kind];
    }
}

}  // namespace

void buildIndexTables() {
    if (tablesBuilt) return;
    buildEnumerationTables();
    for (int32_t id = 1; id <= TbClassCount; ++id) {
        buildShape(id, StrongToMove);
        buildShape(id, WeakToMove);
    }
    tablesBuilt = true;
}

uint32_t tbIndexRange(int32_t id, int32_t sideToMove) {
    return shapes[id][sideToMove].range;
}

WITH_POPCOUNT_CLONES uint32_t tbIndex(int32_t id, int32_t sideToMove, const PieceLists& strong,
                                      const PieceLists& weak, bool invert) {
    const IndexShape& shape = shapes[id][sideToMove];
    const PieceLists& moverLists = sideToMove == StrongToMove ? strong : weak;
    const PieceLists& otherLists = sideToMove == StrongToMove ? weak : strong;

    // Symmetry frame, driven by the side to move's king.
    int32_t xorMask = (moverLists.king & 7) >= 4 ? 7 : 0;
    bool transpose = false;
    if (shape.pawns) {
        if (invert) xorMask ^= 56;
    } else {
        if ((moverLists.king >> 3) >= 4) xorMask ^= 56;
        const int32_t a = moverLists.king ^ xorMask, b = otherLists.king ^ xorMask;
        transpose = (a >> 3) > (a & 7) || ((a >> 3) == (a & 7) && (b >> 3) > (b & 7));
    }
    FramedSide mover, other;
    frameSide(moverLists, shape.moverCount, xorMask, transpose, mover);
    frameSide(otherLists, shape.otherCount, xorMask, transpose, other);
    const uint64_t kings = uint64_t{1} << mover.king | uint64_t{1} << other.king;
    if (__builtin_popcountll(kings | mover.all | other.all) != shape.men) return NoTbIndex;

    // King pair and first block, in the flipped frame when the block asks.
    const int32_t blockFlip = shape.flipBlock ? 56 : 0;
    const int32_t a = mover.king ^ blockFlip, b = other.king ^ blockFlip;
    const int32_t pair = pairNumber[shape.pawns ? 1 : 0][a][b];
    if (pair < 0) return NoTbIndex;
    uint64_t index = static_cast<uint64_t>(pair);
    if (shape.groupCount > 0) {
        uint32_t block = 0;
        for (int32_t g = 0; g < shape.groupCount; ++g) {
            const BlockGroup& group = shape.group[g];
            const FramedSide& owner = group.kind == OpponentPawn ? other : mover;
            const bool kingAllowed = allowedPosition[group.kind][b][a] >= 0;
            int32_t value[3];
            for (int32_t i = 0; i < group.count; ++i)
                value[i] = owner.square[group.pieceKind][i] ^ blockFlip;
            sortSquares(value, group.count);
            for (int32_t i = 0; i < group.count; ++i) {
                const int32_t s = value[i];
                if (allowedPosition[group.kind][b][s] < 0) return NoTbIndex;
                value[i] = allowedPosition[group.kind][b][s] - (kingAllowed && a < s ? 1 : 0);
            }
            block = block * binomialTable[groupSquares(group.kind, a, b)][group.count] +
                    combination(value, group.count);
        }
        index = shape.offsets[pair] + static_cast<uint64_t>(block);
    }

    // The other side's pieces, then its pawns, in the base frame.
    const uint64_t fixed = kings | mover.all | other.men[TbPawn];
    for (int32_t d = 0; d < shape.digitCount; ++d) {
        const Digit& digit = shape.digit[d];
        uint64_t occupied = fixed;
        for (int32_t kind = 0; kind < TbKinds; ++kind)
            if (digit.placedBefore >> kind & 1) occupied |= other.men[kind];
        int32_t value[3];
        for (int32_t i = 0; i < digit.count; ++i) {
            const int32_t s = other.square[digit.pieceKind][i];
            value[i] = s - __builtin_popcountll(occupied & squaresBelow(s));
        }
        index = index * digit.radix + combination(value, digit.count);
    }
    if (shape.pawnDigitCount > 0) {
        int32_t value[3];
        for (int32_t i = 0; i < shape.pawnDigitCount; ++i) {
            const int32_t s = other.square[TbPawn][i];
            if ((s >> 3) < 1 || (s >> 3) > 6) return NoTbIndex;
            value[i] = s - 8 - __builtin_popcountll(mover.men[TbPawn] & squaresBelow(s));
        }
        index = index * shape.pawnDigitRadix + combination(value, shape.pawnDigitCount);
    }
    return index < shape.range ? static_cast<uint32_t>(index) : NoTbIndex;
}
