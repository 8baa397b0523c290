// Legal move generation on the 0x88 board.
//
// Pseudo-legal moves are produced square by square in increasing index order;
// then every move that leaves the own king attacked is replaced by the last
// move of the list. Castling is generated only with the king and the rook on
// their original squares: a FEN may carry rights that the placement does not
// support, and such rights must not produce moves the rules forbid.
#include "board/move_generation.h"

#include <initializer_list>

namespace {

constexpr int KnightOffsets[8] = {14, 31, 33, 18, -14, -31, -33, -18};
constexpr int KingOffsets[8] = {-1, 15, 16, 17, 1, -15, -16, -17};
constexpr int BishopDirections[4] = {15, 17, -15, -17};
constexpr int RookDirections[4] = {-1, 16, 1, -16};
constexpr int PromotionOrder[4] = {5, 4, 3, 2};  // queen, rook, bishop, knight

// Pseudo-legal moves are collected here before the legality filter. Any
// placement of at most 64 pieces yields fewer moves than this, so arbitrary
// positions read from a FEN cannot overflow it; only the first 255 legal
// moves are kept in the caller's list.
constexpr int PseudoCapacity = 1024;

struct PseudoList {
    MoveRecord moves[PseudoCapacity];
    int count = 0;
};

void addMove(PseudoList& list, int from, int to, int flags, int captured, int promotion) {
    if (list.count >= PseudoCapacity) return;
    MoveRecord& move = list.moves[list.count++];
    move = MoveRecord{};
    move.from = from;
    move.to = to;
    move.flags = flags;
    move.captured = captured;
    move.promotion = promotion;
}

bool isEnemy(int piece, int colour) {
    return piece != NoPiece && pieceColour(piece) != colour;
}

// A pawn arriving on the destination: four promotions on the last rank, one move otherwise.
void addPawnMove(PseudoList& list, int from, int to, int flags, int captured, int colour) {
    const int lastRank = colour == 0 ? 7 : 0;
    if (rankOf(to) == lastRank) {
        for (int kind : PromotionOrder) {
            addMove(list, from, to, flags | MovePromotion, captured, colouredPiece(kind, colour));
        }
    } else {
        addMove(list, from, to, flags, captured, 0);
    }
}

void generatePawnMoves(const AdapterBoard& board, int from, int colour, PseudoList& list) {
    const int forward = colour == 0 ? 16 : -16;
    const int ahead = from + forward;
    if (onBoard(ahead) && board.squares[ahead] == NoPiece) {
        addPawnMove(list, from, ahead, MovePawn, NoPiece, colour);
    }
    // Captures towards the lower file first, then the higher file.
    const int captureOffsets[2] = {forward - 1, forward + 1};
    for (int offset : captureOffsets) {
        const int to = from + offset;
        if (!onBoard(to)) continue;
        const int target = board.squares[to];
        if (isEnemy(target, colour)) {
            addPawnMove(list, from, to, MovePawn | MoveCapture, target, colour);
        } else if (target == NoPiece && to == board.epSquare) {
            // The pawn taken stands behind the destination; without an enemy
            // pawn there the en-passant square is stale and gives no move.
            const int behind = to - forward;
            const int enemyPawn = colouredPiece(1, 1 - colour);
            if (onBoard(behind) && board.squares[behind] == enemyPawn) {
                addMove(list, from, to, MovePawn | MoveCapture | MoveEnPassant, enemyPawn, 0);
            }
        }
    }
    const int startRank = colour == 0 ? 1 : 6;
    if (rankOf(from) == startRank && board.squares[ahead] == NoPiece) {
        const int twoAhead = ahead + forward;
        if (board.squares[twoAhead] == NoPiece) {
            addMove(list, from, twoAhead, MovePawn | MoveDoubleStep, NoPiece, 0);
        }
    }
}

void generateStepMoves(const AdapterBoard& board, int from, int colour, const int (&offsets)[8],
                       PseudoList& list) {
    for (int offset : offsets) {
        const int to = from + offset;
        if (!onBoard(to)) continue;
        const int target = board.squares[to];
        if (target == NoPiece) {
            addMove(list, from, to, 0, NoPiece, 0);
        } else if (isEnemy(target, colour)) {
            addMove(list, from, to, MoveCapture, target, 0);
        }
    }
}

void generateRayMoves(const AdapterBoard& board, int from, int colour, const int (&directions)[4],
                      PseudoList& list) {
    for (int direction : directions) {
        for (int to = from + direction; onBoard(to); to += direction) {
            const int target = board.squares[to];
            if (target == NoPiece) {
                addMove(list, from, to, 0, NoPiece, 0);
                continue;
            }
            if (isEnemy(target, colour)) addMove(list, from, to, MoveCapture, target, 0);
            break;
        }
    }
}

void generateCastling(const AdapterBoard& board, int from, int colour, PseudoList& list) {
    const int backRank = colour == 0 ? 0 : 7;
    const int kingSquare = squareAt(4, backRank);
    if (from != kingSquare) return;
    const int rook = colouredPiece(4, colour);
    const int kingSideRight = colour == 0 ? WhiteKingSide : BlackKingSide;
    const int queenSideRight = colour == 0 ? WhiteQueenSide : BlackQueenSide;
    if ((board.castling & kingSideRight) && board.squares[from + 1] == NoPiece &&
        board.squares[from + 2] == NoPiece && board.squares[squareAt(7, backRank)] == rook) {
        addMove(list, from, from + 2, MoveCastling, NoPiece, 0);
    }
    if ((board.castling & queenSideRight) && board.squares[from - 1] == NoPiece &&
        board.squares[from - 2] == NoPiece && board.squares[from - 3] == NoPiece &&
        board.squares[squareAt(0, backRank)] == rook) {
        addMove(list, from, from - 2, MoveCastling, NoPiece, 0);
    }
}

void generatePseudoMoves(const AdapterBoard& board, PseudoList& list) {
    const int colour = board.sideToMove;
    for (int from = 0; from < 128; ++from) {
        if (!onBoard(from)) continue;
        const int piece = board.squares[from];
        if (piece == NoPiece || pieceColour(piece) != colour) continue;
        switch (pieceKind(piece)) {
            case 1:
                generatePawnMoves(board, from, colour, list);
                break;
            case 2:
                generateStepMoves(board, from, colour, KnightOffsets, list);
                break;
            case 3:
                generateRayMoves(board, from, colour, BishopDirections, list);
                break;
            case 4:
                generateRayMoves(board, from, colour, RookDirections, list);
                break;
            case 5:
                generateRayMoves(board, from, colour, BishopDirections, list);
                generateRayMoves(board, from, colour, RookDirections, list);
                break;
            case 6:
                generateStepMoves(board, from, colour, KingOffsets, list);
                generateCastling(board, from, colour, list);
                break;
            default:
                break;
        }
    }
}

bool hasKing(const AdapterBoard& board, int colour) {
    const int king = colouredPiece(6, colour);
    for (int square = 0; square < 128; ++square) {
        if (onBoard(square) && board.squares[square] == king) return true;
    }
    return false;
}

// The legality test for one generated move of the side to move.
bool leavesKingSafe(const AdapterBoard& board, const MoveRecord& move) {
    const int colour = board.sideToMove;
    if (move.flags & MoveCastling) {
        // The king may not castle out of or through check. Castling into
        // check is caught by the make-and-test below like any other move.
        const int passed = (move.from + move.to) / 2;
        if (isSquareAttacked(board, move.from, 1 - colour) ||
            isSquareAttacked(board, passed, 1 - colour)) {
            return false;
        }
    }
    AdapterBoard after(board);
    MoveRecord copy = move;
    makeBoardMove(after, copy);
    return !isKingAttacked(after, colour);
}

// True when the first piece met along one of the rays from the square is
// one of the two sliders given.
bool rayReaches(const AdapterBoard& board, int square, const int (&directions)[4], int slider,
                int queen) {
    for (int direction : directions) {
        for (int from = square + direction; onBoard(from); from += direction) {
            const int piece = board.squares[from];
            if (piece == NoPiece) continue;
            if (piece == slider || piece == queen) return true;
            break;
        }
    }
    return false;
}

}  // namespace

bool isSquareAttacked(const AdapterBoard& board, int square, int byColour) {
    // Pawns: a White pawn attacks upwards, so it stands below the square.
    const int pawn = colouredPiece(1, byColour);
    const int pawnBase = byColour == 0 ? -16 : 16;
    for (int side : {-1, 1}) {
        const int from = square + pawnBase + side;
        if (onBoard(from) && board.squares[from] == pawn) return true;
    }
    const int knight = colouredPiece(2, byColour);
    for (int offset : KnightOffsets) {
        const int from = square + offset;
        if (onBoard(from) && board.squares[from] == knight) return true;
    }
    const int king = colouredPiece(6, byColour);
    for (int offset : KingOffsets) {
        const int from = square + offset;
        if (onBoard(from) && board.squares[from] == king) return true;
    }
    const int queen = colouredPiece(5, byColour);
    return rayReaches(board, square, BishopDirections, colouredPiece(3, byColour), queen) ||
           rayReaches(board, square, RookDirections, colouredPiece(4, byColour), queen);
}

bool isKingAttacked(const AdapterBoard& board, int colour) {
    const int king = colouredPiece(6, colour);
    for (int square = 0; square < 128; ++square) {
        if (onBoard(square) && board.squares[square] == king) {
            if (isSquareAttacked(board, square, 1 - colour)) return true;
        }
    }
    return false;
}

void makeBoardMove(AdapterBoard& board, MoveRecord& move) {
    move.castlingBefore = board.castling;
    move.epBefore = board.epSquare;
    move.clockBefore = board.halfMoveClock;

    const int piece = board.squares[move.from];
    const int colour = board.sideToMove;
    board.squares[move.to] = move.promotion != 0 ? move.promotion : piece;
    board.squares[move.from] = NoPiece;

    const int forward = colour == 0 ? 16 : -16;
    if (move.flags & MoveEnPassant) board.squares[move.to - forward] = NoPiece;

    if (move.flags & MoveCastling) {
        const int backRank = rankOf(move.from);
        if (fileOf(move.to) == 6) {
            board.squares[squareAt(5, backRank)] = board.squares[squareAt(7, backRank)];
            board.squares[squareAt(7, backRank)] = NoPiece;
        } else {
            board.squares[squareAt(3, backRank)] = board.squares[squareAt(0, backRank)];
            board.squares[squareAt(0, backRank)] = NoPiece;
        }
    }

    // A double step leaves an en-passant square only when an enemy pawn can
    // use it, so that positions compare equal however they were reached.
    board.epSquare = NoEpSquare;
    if (move.flags & MoveDoubleStep) {
        const int enemyPawn = colouredPiece(1, 1 - colour);
        const int left = move.to - 1;
        const int right = move.to + 1;
        if ((onBoard(left) && board.squares[left] == enemyPawn) ||
            (onBoard(right) && board.squares[right] == enemyPawn)) {
            board.epSquare = move.from + forward;
        }
    }

    if (move.flags & (MoveCapture | MovePawn)) {
        board.halfMoveClock = 0;
    } else {
        ++board.halfMoveClock;
    }

    if (pieceKind(piece) == 6) {
        board.castling &=
            colour == 0 ? ~(WhiteKingSide | WhiteQueenSide) : ~(BlackKingSide | BlackQueenSide);
    }
    for (int square : {move.from, move.to}) {
        if (square == squareAt(0, 0)) board.castling &= ~WhiteQueenSide;
        if (square == squareAt(7, 0)) board.castling &= ~WhiteKingSide;
        if (square == squareAt(0, 7)) board.castling &= ~BlackQueenSide;
        if (square == squareAt(7, 7)) board.castling &= ~BlackKingSide;
    }

    board.sideToMove = 1 - colour;
}

void generateLegalMoves(const AdapterBoard& board, MoveList& list) {
    PseudoList pseudo;
    generatePseudoMoves(board, pseudo);

    if (hasKing(board, board.sideToMove)) {
        int index = 0;
        while (index < pseudo.count) {
            if (leavesKingSafe(board, pseudo.moves[index])) {
                ++index;
            } else {
                pseudo.moves[index] = pseudo.moves[pseudo.count - 1];
                --pseudo.count;
            }
        }
    }

    list.count = pseudo.count < MoveListCapacity ? pseudo.count : MoveListCapacity;
    for (int i = 0; i < list.count; ++i) list.moves[i] = pseudo.moves[i];
}

bool applyBoardMove(AdapterBoard& board, MoveRecord& move) {
    MoveList legal;
    generateLegalMoves(board, legal);
    for (int i = 0; i < legal.count; ++i) {
        if (sameMove(legal.moves[i], move)) {
            const int status = move.status;
            move = legal.moves[i];
            move.status = status;
            makeBoardMove(board, move);
            return true;
        }
    }
    return false;
}
