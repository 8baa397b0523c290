// The piece-square tables: ten source tables written as seen by their own
// side (first row = the own eighth rank, columns a to h), interpolated by
// game phase between the opening and the endgame values.
#include "position/piece_square_tables.h"

// Turns the source tables into one array, so that a lookup needs neither mirroring nor
// interpolation. The build picks a kind's opening and endgame source through two pointer arrays,
// blends them for each phase, and stores the result under the square where each colour meets that
// source entry. Both colours get values from their owner's point of view; the minus sign for Black
// comes in only when pstScore takes white's sum minus black's. The array is all zero until the
// build has run, so setupFromFen builds it before calling recomputePstScore.
int16_t pieceSquareTable[8][2][7][64];

namespace {

using SourceTable = int32_t[64];

// The first and last rows are never used by a legal pawn, and setupFromFen refuses pawns there.
// With full material, d2 to d4 gains 15: from -5 in the seventh row to 10 in the fifth.
constexpr SourceTable PawnOpening = {0,  0,  0,  0,  0,  0,  0,  0,   //
                                     15, 18, 19, 20, 20, 19, 18, 15,  //
                                     5,  7,  10, 14, 14, 10, 7,  5,   //
                                     0,  3,  7,  12, 12, 7,  3,  0,   //
                                     0,  0,  5,  10, 10, 5,  0,  0,   //
                                     0,  0,  1,  4,  4,  1,  0,  0,   //
                                     0,  0,  0,  -5, -5, 0,  0,  0,   //
                                     0,  0,  0,  0,  0,  0,  0,  0};

// Only advancement counts here, with a little less on the a and h files: a centre pawn gets 0 up
// to its third rank, then 10, 16, 25 and 50.
constexpr SourceTable PawnEndgame = {0,  0,  0,  0,  0,  0,  0,  0,   //
                                     40, 50, 50, 50, 50, 50, 50, 40,  //
                                     20, 25, 25, 25, 25, 25, 25, 20,  //
                                     11, 16, 16, 16, 16, 16, 16, 11,  //
                                     6,  10, 10, 10, 10, 10, 10, 6,   //
                                     0,  0,  0,  0,  0,  0,  0,  0,   //
                                     0,  0,  0,  0,  0,  0,  0,  0,   //
                                     0,  0,  0,  0,  0,  0,  0,  0};

// Nearly flat compared with the endgame table, so a rook gains mostly from the phase itself: on d1
// it goes from 4 to 30 as material leaves the board.
constexpr SourceTable RookOpening = {0,  0,  0,  0,  0,  0,  0,  0,   //
                                     12, 12, 12, 12, 12, 12, 12, 12,  //
                                     0,  0,  0,  0,  0,  0,  0,  0,   //
                                     0,  0,  -1, -2, -2, -1, 0,  0,   //
                                     0,  0,  -1, -2, -2, -1, 0,  0,   //
                                     0,  0,  -1, -2, -2, -1, 0,  0,   //
                                     -1, 0,  0,  0,  0,  0,  0,  -1,  //
                                     0,  0,  3,  4,  4,  3,  0,  0};

// 40 on the own seventh rank, 30 everywhere else.
constexpr SourceTable RookEndgame = {30, 30, 30, 30, 30, 30, 30, 30,  //
                                     40, 40, 40, 40, 40, 40, 40, 40,  //
                                     30, 30, 30, 30, 30, 30, 30, 30,  //
                                     30, 30, 30, 30, 30, 30, 30, 30,  //
                                     30, 30, 30, 30, 30, 30, 30, 30,  //
                                     30, 30, 30, 30, 30, 30, 30, 30,  //
                                     30, 30, 30, 30, 30, 30, 30, 30,  //
                                     30, 30, 30, 30, 30, 30, 30, 30};

// Serves as both opening and endgame source, so a knight's value does not change with the phase.
constexpr SourceTable KnightTable = {-5, -3, -2, -2, -2, -2, -3, -5,  //
                                     -2, 0,  0,  2,  2,  0,  0,  -2,  //
                                     -2, 0,  3,  5,  5,  3,  0,  -2,  //
                                     -2, 3,  5,  8,  8,  5,  3,  -2,  //
                                     -2, 3,  5,  8,  8,  5,  3,  -2,  //
                                     -2, 0,  3,  5,  5,  3,  0,  -2,  //
                                     -2, 0,  0,  1,  1,  0,  0,  -2,  //
                                     -5, -3, -2, -2, -2, -2, -3, -5};

// 1 on b2 to g7, 0 on the border.
constexpr SourceTable BishopTable = {0, 0, 0, 0, 0, 0, 0, 0,  //
                                     0, 1, 1, 1, 1, 1, 1, 0,  //
                                     0, 1, 1, 1, 1, 1, 1, 0,  //
                                     0, 1, 1, 1, 1, 1, 1, 0,  //
                                     0, 1, 1, 1, 1, 1, 1, 0,  //
                                     0, 1, 1, 1, 1, 1, 1, 0,  //
                                     0, 1, 1, 1, 1, 1, 1, 0,  //
                                     0, 0, 0, 0, 0, 0, 0, 0};

// Every entry is negative and the highest, -6, is the queen's own d1, so any early queen move
// lowers the score; d1 to d2 costs 6.
constexpr SourceTable QueenOpening = {-20, -20, -20, -20, -20, -20, -20, -20,  //
                                      -20, -20, -20, -20, -20, -20, -20, -20,  //
                                      -25, -35, -35, -35, -35, -35, -35, -25,  //
                                      -30, -35, -35, -35, -35, -35, -35, -30,  //
                                      -30, -35, -35, -35, -35, -35, -35, -30,  //
                                      -22, -22, -30, -30, -30, -30, -22, -22,  //
                                      -14, -14, -12, -12, -12, -12, -14, -14,  //
                                      -20, -14, -12, -6,  -12, -12, -14, -20};

// The asymmetries are intended.
constexpr SourceTable QueenEndgame = {2,  6,  9,  16, 16, 9,  6,  2,   //
                                      6,  9,  16, 21, 21, 16, 9,  6,   //
                                      12, 16, 21, 25, 22, 21, 16, 12,  //
                                      16, 15, 25, 35, 35, 25, 21, 16,  //
                                      16, 15, 25, 35, 35, 25, 21, 16,  //
                                      12, 16, 21, 25, 25, 21, 16, 12,  //
                                      6,  9,  16, 21, 21, 16, 9,  6,   //
                                      2,  6,  9,  16, 16, 9,  6,  2};

// Not symmetric between the wings: g1 has 8 but f1 has -6, and the second rank is milder on files
// f to h. Only ranks are mirrored for Black, so the files keep their meaning for both colours.
constexpr SourceTable KingOpening = {-70, -80, -90, -90, -90, -90, -80, -70,  //
                                     -80, -90, -90, -90, -90, -90, -90, -80,  //
                                     -80, -90, -90, -90, -90, -90, -90, -80,  //
                                     -80, -90, -90, -90, -90, -90, -90, -80,  //
                                     -80, -90, -90, -90, -90, -90, -90, -80,  //
                                     -70, -80, -80, -80, -80, -80, -80, -70,  //
                                     -40, -40, -40, -40, -40, -30, -30, -30,  //
                                     6,   8,   2,   -6,  -6,  -6,  8,   6};

// Reverses the opening's preference: e4 rises from -90 to 80, while g1 falls from 8 to -14.
constexpr SourceTable KingEndgame = {-20, -14, -10, -8, -8, -10, -14, -20,  //
                                     -14, 18,  30,  38, 38, 30,  18,  -14,  //
                                     -10, 33,  45,  60, 60, 45,  33,  -10,  //
                                     -8,  43,  60,  80, 80, 60,  43,  -8,   //
                                     -8,  43,  60,  80, 80, 60,  43,  -8,   //
                                     -10, 33,  45,  60, 60, 45,  33,  -10,  //
                                     -14, 18,  30,  38, 38, 30,  18,  -14,  //
                                     -20, -14, -10, -8, -8, -10, -14, -20};

// Opening and endgame source of each kind (index 0 unused).
constexpr const int32_t* OpeningSource[7] = {nullptr,     PawnOpening,  RookOpening, KnightTable,
                                             BishopTable, QueenOpening, KingOpening};
// The order must follow the PieceType numbers in both arrays, with Rook (2) before Knight (3); a
// swap would compile and silently give a kind another kind's values.
constexpr const int32_t* EndgameSource[7] = {nullptr,     PawnEndgame,  RookEndgame, KnightTable,
                                             BishopTable, QueenEndgame, KingEndgame};

}  // namespace

// Repeated calls are harmless, since every entry is overwritten from constants.
void buildPieceSquareTables() {
    for (int32_t phase = 0; phase < 8; ++phase) {
        // Sevenths of the way to the endgame: phase 7 gives 0, the pure opening value, and phase 0
        // gives 7, exactly the endgame value. The initial material of 2 * 3710 = 7420 falls in
        // phase 7.
        int32_t towardsEndgame = 7 - phase;
        for (Colour colour = White; colour <= Black; ++colour) {
            // Empty is filled separately because its source pointers are null; the kind loop must
            // therefore start at Pawn.
            for (Square s = 0; s < 64; ++s) pieceSquareTable[phase][colour][Empty][s] = 0;
            for (PieceType kind = Pawn; kind <= King; ++kind) {
                for (int32_t j = 0; j < 64; ++j) {
                    // Source row j / 8 is the own eighth rank downwards.
                    int32_t file = j % 8, row = j / 8;
                    // Entry j = 8 (file 0, row 1) is the own seventh rank: a7, square 6, for White
                    // and a2, square 1, for Black. This mirroring makes the initial position sum
                    // to 0, the pstScore newGame leaves in place.
                    Square s = colour == White ? squareOf(file, 7 - row) : squareOf(file, row);
                    int32_t opening = OpeningSource[kind][j], endgame = EndgameSource[kind][j];
                    // The division truncates towards zero, so an inexact result stays on the
                    // opening side. A pawn on a7 in phase 3 has 15 and 40: (15 - 40) * 4 / 7 is
                    // -14, giving 29. Multiplying before dividing matters, as (15 - 40) / 7 * 4
                    // would give -12 and 27. Source values lie between -90 and 80, so the blend
                    // fits int16_t easily.
                    pieceSquareTable[phase][colour][kind][s] =
                        static_cast<int16_t>(opening - ((opening - endgame) * towardsEndgame) / 7);
                }
            }
        }
    }
}
