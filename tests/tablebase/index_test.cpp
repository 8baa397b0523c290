// The index family against the numbers the file format fixes: the ranges of
// all 356 tables, worked entries, the king-pair numberings and the
// symmetries that let one entry stand for several positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "build_kind.h"
#include "tablebase/tb_index.h"

namespace {

int32_t squareOf(const char* name) {
    return (name[1] - '1') * 8 + (name[0] - 'a');
}

// Men written as "Ke1 Qd4 Nb1" (tablebase squares; the king is required).
PieceLists lists(const char* text) {
    PieceLists result{};
    for (const char* at = text; *at != '\0';) {
        if (*at == ' ') {
            ++at;
            continue;
        }
        const int32_t s = squareOf(at + 1);
        const char* kinds = "PNBRQ";
        if (*at == 'K') {
            result.king = s;
        } else {
            const int32_t kind = static_cast<int32_t>(std::strchr(kinds, *at) - kinds);
            result.square[kind][result.count[kind]++] = s;
        }
        at += 3;
    }
    return result;
}

int32_t classId(const char* signature) {
    const int32_t id = tbClassOfSignature(signature);
    EXPECT_NE(id, 0) << signature;
    return id;
}

class IndexFamily : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { buildIndexTables(); }
};

// Ranges differ from the file sizes in two known ways only: trailing entries
// of illegal positions left out of a file, and the en-passant region that
// files with pawns on both sides add after the normal range.
TEST_F(IndexFamily, RangesMatchTheRegistryCounts) {
    int32_t equal = 0;
    for (int32_t id = 1; id <= TbClassCount; ++id) {
        int32_t counts[2][TbKinds];
        ASSERT_TRUE(signatureCounts(tbClasses[id].signature, counts));
        const bool pawnsBothSides = counts[0][TbPawn] > 0 && counts[1][TbPawn] > 0;
        for (int32_t side = 0; side < 2; ++side) {
            const uint32_t range = tbIndexRange(id, side);
            const uint32_t expected = tbClasses[id].expectedEntries[side];
            SCOPED_TRACE(std::string(tbClasses[id].signature) + (side ? " nbb" : " nbw"));
            if (pawnsBothSides) {
                EXPECT_LT(range, expected);
            } else {
                EXPECT_GE(range, expected);
                EXPECT_LT(range - expected, expected / 100 + 16);
            }
            if (range == expected) ++equal;
        }
    }
    EXPECT_GT(equal, 250);
}

TEST_F(IndexFamily, RangesOfThePartsExamples) {
    const struct {
        const char* signature;
        int32_t side;
        uint32_t range;
    } cases[] = {
        {"kqqqk", WeakToMove, 462u * 37820u}, {"knnk", WeakToMove, 462u * 1891u},
        {"krkr", StrongToMove, 27036u * 61u}, {"krk", StrongToMove, 27036u},
        {"kpkp", StrongToMove, 3838208u},     {"kqk", WeakToMove, 28644u},
        {"kpk", WeakToMove, 84012u},          {"kpk", StrongToMove, 81664u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tbIndexRange(classId(c.signature), c.side), c.range) << c.signature;
}

TEST_F(IndexFamily, WorkedEntries) {
    const struct {
        const char* signature;
        const char* strong;
        const char* weak;
        int32_t side;
        uint32_t index;
    } cases[] = {
        {"kqk", "Ke1 Qd4", "Ka8", StrongToMove, 11433},
        {"kqk", "Ke1 Qd4", "Ka8", WeakToMove, 1639},
        {"kpk", "Ke1 Pe2", "Ke8", StrongToMove, 10487},
        {"kpk", "Ke1 Pe2", "Ke8", WeakToMove, 10854},
        {"kbnk", "Ke1 Bc1 Nb1", "Ke8", StrongToMove, 674261},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tbIndex(classId(c.signature), c.side, lists(c.strong), lists(c.weak), false),
                  c.index)
            << c.signature << " " << c.strong << " / " << c.weak << " side " << c.side;
    }
}

// The first pawnless king pair is (a1, c1), the last (d4, h8): with the
// knight of knk as the only digit (radix 62) the pair number is index / 62.
TEST_F(IndexFamily, PawnlessKingPairNumbers) {
    const int32_t knk = classId("knk");
    EXPECT_EQ(tbIndex(knk, WeakToMove, lists("Kc1 Nh1"), lists("Ka1"), false) / 62, 0u);
    EXPECT_EQ(tbIndex(knk, WeakToMove, lists("Kh8 Na1"), lists("Kd4"), false) / 62, 461u);
    EXPECT_EQ(tbIndexRange(knk, WeakToMove), 462u * 62u);
}

// With pawns the kings are numbered from (a1, c1) to (d8, h8): the lowest
// pawn square of the first pair is entry 0, the highest of the last pair
// the last entry of the range.
TEST_F(IndexFamily, PawnKingPairNumbersSpanTheRange) {
    const int32_t kpk = classId("kpk");
    EXPECT_EQ(tbIndex(kpk, StrongToMove, lists("Ka1 Pa2"), lists("Kc1"), false), 0u);
    EXPECT_EQ(tbIndex(kpk, StrongToMove, lists("Kd8 Ph7"), lists("Kh8"), false),
              tbIndexRange(kpk, StrongToMove) - 1);
}

// Men of one kind are a combination: exchanging their squares changes
// nothing, for the side to move's men and for the other side's.
TEST_F(IndexFamily, CombinationsAreOrderFree) {
    const struct {
        const char* signature;
        int32_t side;
        const char* strong;
        const char* swapped;
        const char* weak;
    } cases[] = {
        {"knnk", WeakToMove, "Ke1 Nb1 Ng1", "Ke1 Ng1 Nb1", "Ke8"},
        {"kbbk", StrongToMove, "Ke1 Bc1 Bf1", "Ke1 Bf1 Bc1", "Ke8"},
        {"kpppk", StrongToMove, "Ke1 Pa2 Pb3 Ph4", "Ke1 Ph4 Pa2 Pb3", "Ke8"},
        {"kbbnk", WeakToMove, "Ke1 Bc1 Bf1 Nb1", "Ke1 Bf1 Bc1 Nb1", "Ke8"},
        {"kppkp", WeakToMove, "Ke1 Pa2 Pb2", "Ke1 Pb2 Pa2", "Ke8 Ph7"},
    };
    for (const auto& c : cases) {
        const int32_t id = classId(c.signature);
        const uint32_t index = tbIndex(id, c.side, lists(c.strong), lists(c.weak), false);
        EXPECT_NE(index, NoTbIndex) << c.signature;
        EXPECT_EQ(tbIndex(id, c.side, lists(c.swapped), lists(c.weak), false), index)
            << c.signature;
    }
}

// One file serves both sides of knkn: Black to move reads the entry of the
// colour-exchanged position with White to move.
TEST_F(IndexFamily, OneFileClassWeakSideEqualsColourExchange) {
    const int32_t knkn = classId("knkn");
    const PieceLists white = lists("Kb2 Nf3"), black = lists("Kg7 Nc6");
    EXPECT_EQ(tbIndex(knkn, WeakToMove, white, black, false),
              tbIndex(knkn, StrongToMove, black, white, false));
}

// Positions the numbering leaves out are refused, never numbered out of
// range.
TEST_F(IndexFamily, UnnumberablePositionsAreRefused) {
    const int32_t kqk = classId("kqk"), kpk = classId("kpk");
    EXPECT_EQ(tbIndex(kqk, StrongToMove, lists("Ke1 Qd4"), lists("Ke2"), false), NoTbIndex);
    EXPECT_EQ(tbIndex(kqk, StrongToMove, lists("Ke1 Qe7"), lists("Ke8"), false), NoTbIndex);
    EXPECT_EQ(tbIndex(kqk, StrongToMove, lists("Ke1 Qe8"), lists("Ke8"), false), NoTbIndex);
    EXPECT_EQ(tbIndex(kpk, StrongToMove, lists("Ke1 Pe8"), lists("Ka8"), false), NoTbIndex);
    EXPECT_EQ(tbIndex(kpk, StrongToMove, lists("Ke1 Pd7"), lists("Ke8"), false), NoTbIndex);
}

// Square maps of the board's symmetries (tablebase squares).
int32_t mirrorFile(int32_t s) {
    return s ^ 7;
}
int32_t mirrorRank(int32_t s) {
    return s ^ 56;
}
int32_t reflectDiagonal(int32_t s) {
    return (s & 7) << 3 | s >> 3;
}
bool onDiagonal(int32_t s) {
    return (s & 7) == (s >> 3);
}
bool onAntiDiagonal(int32_t s) {
    return (s & 7) + (s >> 3) == 7;
}

PieceLists mapped(const PieceLists& side, int32_t (*map)(int32_t)) {
    PieceLists result = side;
    result.king = map(side.king);
    for (int32_t kind = 0; kind < TbKinds; ++kind)
        for (int32_t i = 0; i < side.count[kind]; ++i)
            result.square[kind][i] = map(side.square[kind][i]);
    return result;
}

// Every placement of a class's men on distinct squares, by a running number.
void placeMen(const int32_t counts[2][TbKinds], uint64_t number, PieceLists sides[2]) {
    for (int32_t side = 0; side < 2; ++side) {
        sides[side] = PieceLists{};
        sides[side].king = static_cast<int32_t>(number % 64);
        number /= 64;
        for (int32_t kind = 0; kind < TbKinds; ++kind) {
            sides[side].count[kind] = counts[side][kind];
            for (int32_t i = 0; i < counts[side][kind]; ++i) {
                sides[side].square[kind][i] = static_cast<int32_t>(number % 64);
                number /= 64;
            }
        }
    }
}

// Over all positions of the three-man classes and random ones of larger
// classes: every numbered entry lies in the range, the board symmetries the
// scheme folds give the same entry, and two positions that are not
// symmetric images of each other never share an entry.
TEST_F(IndexFamily, SymmetriesFoldAndDistinctPositionsStayDistinct) {
    std::mt19937_64 random(2026);
    for (int32_t id = 1; id <= TbClassCount; ++id) {
        int32_t counts[2][TbKinds];
        signatureCounts(tbClasses[id].signature, counts);
        const int32_t men = tbClassMen(id);
        const bool pawns = counts[0][TbPawn] + counts[1][TbPawn] > 0;
        // The sanitizer build, many times slower, walks two three-man classes
        // in full and samples fewer of the larger ones.
        const bool exhaustive =
            men == 3 && (!Sanitized || id == classId("kpk") || id == classId("knk"));
        if (men == 3 && !exhaustive) continue;
        if (!exhaustive && id % (Sanitized ? 29 : 7) != 0 && id != classId("kpkp") &&
            id != classId("kbnk"))
            continue;
        SCOPED_TRACE(tbClasses[id].signature);
        uint64_t total = 1;
        for (int32_t m = 0; m < men; ++m) total *= 64;
        const uint64_t samples = exhaustive ? total : Sanitized ? 3000 : 20000;
        for (int32_t side = 0; side < 2; ++side) {
            std::vector<uint64_t> owner(exhaustive ? tbIndexRange(id, side) : 0, ~uint64_t{0});
            for (uint64_t n = 0; n < samples; ++n) {
                const uint64_t number = exhaustive ? n : random() % total;
                PieceLists sides[2];
                placeMen(counts, number, sides);
                // invert (the strong side is Black) reads the board upside
                // down; the exhaustive pass numbers the board as it stands.
                const bool invert = pawns && !exhaustive && (number & 1) != 0;
                const uint32_t index = tbIndex(id, side, sides[0], sides[1], invert);
                if (index == NoTbIndex) continue;
                ASSERT_LT(index, tbIndexRange(id, side));
                const PieceLists& mover = sides[side];
                const PieceLists& other = sides[1 - side];
                EXPECT_EQ(tbIndex(id, side, mapped(sides[0], mirrorFile),
                                  mapped(sides[1], mirrorFile), invert),
                          index);
                if (pawns) {
                    EXPECT_EQ(tbIndex(id, side, mapped(sides[0], mirrorRank),
                                      mapped(sides[1], mirrorRank), !invert),
                              index);
                } else {
                    EXPECT_EQ(tbIndex(id, side, mapped(sides[0], mirrorRank),
                                      mapped(sides[1], mirrorRank), invert),
                              index);
                    // Kings both on one long diagonal are not folded further.
                    const bool kingsOnADiagonal =
                        (onDiagonal(mover.king) && onDiagonal(other.king)) ||
                        (onAntiDiagonal(mover.king) && onAntiDiagonal(other.king));
                    if (!kingsOnADiagonal) {
                        EXPECT_EQ(tbIndex(id, side, mapped(sides[0], reflectDiagonal),
                                          mapped(sides[1], reflectDiagonal), invert),
                                  index);
                    }
                }
                if (!exhaustive) continue;
                // The smallest running number among the position's images
                // names its symmetry class.
                uint64_t image = number;
                for (int32_t symmetry = 1; symmetry < (pawns ? 2 : 8); ++symmetry) {
                    auto map = [symmetry](int32_t s) {
                        if (symmetry & 1) s = mirrorFile(s);
                        if (symmetry & 2) s = mirrorRank(s);
                        if (symmetry & 4) s = reflectDiagonal(s);
                        return s;
                    };
                    uint64_t mappedNumber = 0;
                    for (uint64_t rest = number, scale = 1, m = 0; m < static_cast<uint64_t>(men);
                         ++m, rest /= 64, scale *= 64)
                        mappedNumber +=
                            static_cast<uint64_t>(map(static_cast<int32_t>(rest % 64))) * scale;
                    image = std::min(image, mappedNumber);
                }
                if (owner[index] == ~uint64_t{0}) owner[index] = image;
                EXPECT_EQ(owner[index], image) << "entry " << index << " shared";
            }
        }
    }
}

}  // namespace
