// Construction of the attack tables: step tables, slider tables for every
// line and occupancy window, between/beyond/line relations and pawn masks.
#include "position/attack_tables.h"

// Bit of each square in the a1-h8-direction packing: the fifteen diagonals
// from the h1 corner (bit 0) through the long diagonal (bits 32-39) to the a8
// corner (bit 63), each by rising rank; the a8-h1-direction packing is the
// same for the file-mirrored square. Every diagonal lies in one 32-bit half.
const int32_t diagAIndex[64] = {
    32, 40, 47, 53, 6,  58, 61, 63,  // file a
    25, 33, 41, 48, 54, 7,  59, 62,  // file b
    19, 26, 34, 42, 49, 55, 8,  60,  // file c
    14, 20, 27, 35, 43, 50, 56, 9,   // file d
    10, 15, 21, 28, 36, 44, 51, 57,  // file e
    3,  11, 16, 22, 29, 37, 45, 52,  // file f
    1,  4,  12, 17, 23, 30, 38, 46,  // file g
    0,  2,  5,  13, 18, 24, 31, 39,  // file h
};
const int32_t diagBIndex[64] = {
    0,  2,  5,  13, 18, 24, 31, 39,  // file a
    1,  4,  12, 17, 23, 30, 38, 46,  // file b
    3,  11, 16, 22, 29, 37, 45, 52,  // file c
    10, 15, 21, 28, 36, 44, 51, 57,  // file d
    14, 20, 27, 35, 43, 50, 56, 9,   // file e
    19, 26, 34, 42, 49, 55, 8,  60,  // file f
    25, 33, 41, 48, 54, 7,  59, 62,  // file g
    32, 40, 47, 53, 6,  58, 61, 63,  // file h
};
const int32_t diagAStart[64] = {
    32, 40, 47, 53, 6,  58, 61, 63,  // file a
    25, 32, 40, 47, 53, 6,  58, 61,  // file b
    19, 25, 32, 40, 47, 53, 6,  58,  // file c
    14, 19, 25, 32, 40, 47, 53, 6,   // file d
    10, 14, 19, 25, 32, 40, 47, 53,  // file e
    3,  10, 14, 19, 25, 32, 40, 47,  // file f
    1,  3,  10, 14, 19, 25, 32, 40,  // file g
    0,  1,  3,  10, 14, 19, 25, 32,  // file h
};
const int32_t diagBStart[64] = {
    0,  1,  3,  10, 14, 19, 25, 32,  // file a
    1,  3,  10, 14, 19, 25, 32, 40,  // file b
    3,  10, 14, 19, 25, 32, 40, 47,  // file c
    10, 14, 19, 25, 32, 40, 47, 53,  // file d
    14, 19, 25, 32, 40, 47, 53, 6,   // file e
    19, 25, 32, 40, 47, 53, 6,  58,  // file f
    25, 32, 40, 47, 53, 6,  58, 61,  // file g
    32, 40, 47, 53, 6,  58, 61, 63,  // file h
};

namespace {

bool onBoard(int32_t file, int32_t rank) {
    return file >= 0 && file < 8 && rank >= 0 && rank < 8;
}

SquareSet stepSet(Square s, const int32_t (*steps)[2], int32_t count) {
    SquareSet set = 0;
    for (int32_t i = 0; i < count; ++i) {
        int32_t file = fileOf(s) + steps[i][0], rank = rankOf(s) + steps[i][1];
        if (onBoard(file, rank)) set |= SquareSet{1} << squareOf(file, rank);
    }
    return set;
}

// Fills table[s][window] for one line through every square. lineOf lists the
// squares of s's line in window-bit order and returns its length and the
// position of s on it.
template <typename LineOf>
void buildSliderTable(SquareSet (*table)[256], LineOf lineOf) {
    for (Square s = 0; s < 64; ++s) {
        Square line[8];
        int32_t where = 0;
        int32_t length = lineOf(s, line, where);
        for (int32_t window = 0; window < 256; ++window) {
            SquareSet reached = 0;
            for (int32_t i = where + 1; i < length; ++i) {
                reached |= SquareSet{1} << line[i];
                if (window & (1 << i)) break;
            }
            for (int32_t i = where - 1; i >= 0; --i) {
                reached |= SquareSet{1} << line[i];
                if (window & (1 << i)) break;
            }
            table[s][window] = reached;
        }
    }
}

// The squares of a diagonal through s (fileStep +1: a1-h8 direction, -1:
// a8-h1 direction) from its lower end upwards.
int32_t diagonalLine(Square s, int32_t fileStep, Square* line, int32_t& where) {
    int32_t file = fileOf(s), rank = rankOf(s);
    while (onBoard(file - fileStep, rank - 1)) file -= fileStep, --rank;
    int32_t length = 0;
    for (; onBoard(file, rank); file += fileStep, ++rank) {
        if (squareOf(file, rank) == s) where = length;
        line[length++] = squareOf(file, rank);
    }
    return length;
}

SquareSet filesRanks(int32_t fileLow, int32_t fileHigh, int32_t rankLow, int32_t rankHigh) {
    SquareSet set = 0;
    for (int32_t file = fileLow; file <= fileHigh; ++file)
        for (int32_t rank = rankLow; rank <= rankHigh; ++rank)
            if (onBoard(file, rank)) set |= SquareSet{1} << squareOf(file, rank);
    return set;
}
// The neighbouring files of a square that exist, over the given ranks.
SquareSet neighbourFiles(Square s, int32_t rankLow, int32_t rankHigh) {
    if (rankLow > rankHigh) return 0;
    int32_t file = fileOf(s);
    return filesRanks(file - 1, file - 1, rankLow, rankHigh) |
           filesRanks(file + 1, file + 1, rankLow, rankHigh);
}

}  // namespace

SquareSet bit[64];
OccupancyBits occupancyBits[64];
SquareLines squareLines[64];
SquareSet kingAttack[64];
SquareSet knightAttack[64];
SquareSet orthogonalStep[64];
SquareSet diagonalStep[64];
SquareSet pawnAttack[2][64];
SquareSet fileAttack[64][256];
SquareSet rankAttack[64][256];
SquareSet diagAAttack[64][256];
SquareSet diagBAttack[64][256];
SquareSet fileAttackInner[64][64];
SquareSet rankAttackInner[64][64];
SquareSet diagAAttackInner[64][64];
SquareSet diagBAttackInner[64][64];
SquareSet between[64][64];
int32_t lineType[64][64];
SquareSet beyond[64][64];
SquareSet whitePassedMask[64];
SquareSet blackPassedMask[64];
SquareSet whiteSupportMask[64];
SquareSet blackSupportMask[64];
SquareSet whiteRearMask[64];
SquareSet blackRearMask[64];

namespace {

constexpr int32_t KingSteps[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1},
                                     {0, 1},   {1, -1}, {1, 0},  {1, 1}};
constexpr int32_t KnightSteps[8][2] = {{-2, -1}, {-2, 1}, {-1, -2}, {-1, 2},
                                       {1, -2},  {1, 2},  {2, -1},  {2, 1}};
constexpr int32_t OrthogonalSteps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
constexpr int32_t DiagonalSteps[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
constexpr int32_t WhitePawnSteps[2][2] = {{-1, 1}, {1, 1}};
constexpr int32_t BlackPawnSteps[2][2] = {{-1, -1}, {1, -1}};

void buildLineRelations() {
    for (Square a = 0; a < 64; ++a) {
        for (Square b = 0; b < 64; ++b) between[a][b] = beyond[a][b] = 0, lineType[a][b] = 0;
        // Walk the eight directions: squares on the way are between a and
        // each later square; squares past a square lie beyond it.
        for (const auto& step : KingSteps) {
            PieceType kind = (step[0] == 0 || step[1] == 0) ? Rook : Bishop;
            SquareSet path = 0;
            int32_t file = fileOf(a) + step[0], rank = rankOf(a) + step[1];
            for (; onBoard(file, rank); file += step[0], rank += step[1]) {
                Square b = squareOf(file, rank);
                path |= SquareSet{1} << b;
                between[a][b] = path;
                lineType[a][b] = kind;
                SquareSet past = 0;
                for (int32_t f = file + step[0], r = rank + step[1]; onBoard(f, r);
                     f += step[0], r += step[1])
                    past |= SquareSet{1} << squareOf(f, r);
                beyond[a][b] = past;
            }
        }
        // A knight's move apart: the target alone.
        for (SquareSet targets = knightAttack[a]; targets;) {
            Square b = popLowestSquare(targets);
            between[a][b] = SquareSet{1} << b;
        }
    }
}

void buildPawnMasks() {
    for (Square s = 0; s < 64; ++s) {
        int32_t file = fileOf(s), rank = rankOf(s);
        whitePassedMask[s] = filesRanks(file - 1, file + 1, rank + 1, 7);
        blackPassedMask[s] = filesRanks(file - 1, file + 1, 0, rank - 1);
        whiteSupportMask[s] = neighbourFiles(s, rank - 1, rank);
        blackSupportMask[s] = neighbourFiles(s, rank, rank + 1);
        whiteRearMask[s] = neighbourFiles(s, 0, rank - 1);
        blackRearMask[s] = neighbourFiles(s, rank + 1, 7);
    }
}

}  // namespace

void buildAttackTables() {
    for (Square s = 0; s < 64; ++s) {
        bit[s] = SquareSet{1} << s;
        occupancyBits[s] = {SquareSet{1} << transposeSquare(s), SquareSet{1} << diagAIndex[s],
                            SquareSet{1} << diagBIndex[s]};
        kingAttack[s] = stepSet(s, KingSteps, 8);
        knightAttack[s] = stepSet(s, KnightSteps, 8);
        orthogonalStep[s] = stepSet(s, OrthogonalSteps, 4);
        diagonalStep[s] = stepSet(s, DiagonalSteps, 4);
        pawnAttack[White][s] = stepSet(s, WhitePawnSteps, 2);
        pawnAttack[Black][s] = stepSet(s, BlackPawnSteps, 2);
    }
    buildSliderTable(fileAttack, [](Square s, Square* line, int32_t& where) {
        for (int32_t i = 0; i < 8; ++i) line[i] = squareOf(fileOf(s), i);
        where = rankOf(s);
        return 8;
    });
    buildSliderTable(rankAttack, [](Square s, Square* line, int32_t& where) {
        for (int32_t i = 0; i < 8; ++i) line[i] = squareOf(i, rankOf(s));
        where = fileOf(s);
        return 8;
    });
    buildSliderTable(diagAAttack, [](Square s, Square* line, int32_t& where) {
        return diagonalLine(s, 1, line, where);
    });
    buildSliderTable(diagBAttack, [](Square s, Square* line, int32_t& where) {
        return diagonalLine(s, -1, line, where);
    });
    for (Square s = 0; s < 64; ++s)
        squareLines[s] = {fileAttack[s][0] | rankAttack[s][0],
                          diagAAttack[s][0] | diagBAttack[s][0]};
    for (Square s = 0; s < 64; ++s) {
        for (uint32_t inner = 0; inner < 64; ++inner) {
            fileAttackInner[s][inner] = fileAttack[s][inner << 1];
            rankAttackInner[s][inner] = rankAttack[s][inner << 1];
            diagAAttackInner[s][inner] = diagAAttack[s][inner << 1];
            diagBAttackInner[s][inner] = diagBAttack[s][inner << 1];
        }
    }
    buildLineRelations();
    buildPawnMasks();
}
