// An independent referee for generated tables: a tiny 0x88 board with its
// own move rules (everything but castling, which these endings never have),
// a brute-force mate search, and the one-move rule that every table value
// must satisfy given the values of the positions its moves lead to.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace referee {

enum Kind : int8_t { Empty = 0, Pawn, Knight, Bishop, Rook, Queen, King };

struct Piece {
    int8_t kind = Empty;
    int8_t colour = 0;  // 0 White, 1 Black
};

// Squares are 0x88: rank * 16 + file.
struct Board {
    Piece square[128];
    int sideToMove = 0;
    int enPassant = -1;  // the square a pawn that just moved two steps passed

    void put(int file, int rank, Kind kind, int colour) {
        square[rank * 16 + file] = {kind, static_cast<int8_t>(colour)};
    }
    int kingSquare(int colour) const;
    bool attacked(int target, int byColour) const;
    bool inCheck() const { return attacked(kingSquare(sideToMove), 1 - sideToMove); }
    // The legal positions one move leads to.
    std::vector<Board> successors() const;
    // Men on the board, kings included.
    int men() const;
};

// Whether the side to move forces mate within `moves` of its moves.
bool forcesMate(const Board& board, int moves);
// Whether the side to move, whatever it plays, is mated within `moves` of
// its moves (0: checkmated now).
bool isMatedWithin(const Board& board, int moves);

// Values in the table scale: 127 - n win in n, n - 126 loss after n, 0 draw.
// The value the one-move rule gives a position from the values of the
// positions its moves lead to (from the other side's view). A successor
// reached by a two-step pawn move that an en-passant capture could answer is
// valued one move deeper, since the tables hold positions without that right.
int valueFromSuccessors(const Board& board, const std::function<int(const Board&)>& tableValue);

}  // namespace referee
