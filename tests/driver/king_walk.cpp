// Walks of both kings without repetition, found by a depth-first search
// that backs up from dead ends.
#include "king_walk.h"

#include <set>
#include <utility>

#include "position/attack_tables.h"
#include "position/make_move.h"
#include "position/move_generation.h"
#include "position/move_text.h"
#include "position/setup.h"

namespace {

using Seen = std::set<std::pair<HashKey, int>>;

// On success the walker stands at the end of the walk and path holds its moves. On failure both
// are as they were on entry, but seen keeps the positions tried.
bool extendWalk(Position& walker, Seen& seen, std::vector<Move>& path, int plies) {
    if (static_cast<int>(path.size()) == plies) return true;
    Move moves[MoveListSlots + 1];
    const int count = legalMoves(walker, moves);
    for (int i = 0; i < count; ++i) {
        const Move move = moves[i];
        if (movingKind(move) != King || walker.board[moveTo(move)] != Empty) continue;
        makeMove(walker, move);
        // The insert tests and marks in one step. A dead end stays marked, so the search does not
        // enter it again by another route.
        if (seen.insert({walker.hashKey, walker.sideToMove}).second) {
            path.push_back(move);
            if (extendWalk(walker, seen, path, plies)) return true;
            path.pop_back();
        }
        unmakeMove(walker);
    }
    return false;
}

}  // namespace

std::vector<std::string> freshKingWalk(const char* fen, int plies) {
    buildAttackTables();
    // The one static board is set up afresh by each call, so calls must not overlap.
    static Position walker;
    std::vector<std::string> texts;
    // A refused FEN and a walk that cannot be found both give an empty list.
    if (setupFromFenLine(walker, fen) != 0) return texts;
    Seen seen{{walker.hashKey, walker.sideToMove}};
    std::vector<Move> path;
    if (!extendWalk(walker, seen, path, plies)) return texts;
    for (const Move move : path) {
        char text[8];
        formatMove(move, text);
        texts.push_back(text);
    }
    return texts;
}
