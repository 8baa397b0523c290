// The tree walk of the book export.
#include "book/book_export.h"

#include "book/book_table.h"
#include "position/make_move.h"
#include "position/move_generation.h"
#include "position/move_text.h"

namespace {

// The book value of the position after the move (made on the position).
int32_t valueAfter(Position& position) {
    // makeMove has already passed the turn, so this reads the array of the side that must reply; 0
    // covers both an unknown position and a stored weight of 0.
    return bookLookup(position.sideToMove, position.hashKey);
}

// "<number>." before a move White made (the move is on the position), then
// the move and its value.
void writeMove(std::FILE* out, const Position& position, Move move, int32_t value) {
    // Ply is 1 at a game's first position, so White's first move leaves 2 and prints (2 - 1) / 2 +
    // 1 = 1; its second leaves 4 and prints 2.
    if (position.sideToMove == Black) std::fprintf(out, "%d.", (position.ply - 1) / 2 + 1);
    char text[8];
    formatMove(move, text);
    std::fprintf(out, "%s {%d} ", text, value);
}

void walkTree(std::FILE* out, Position& position, int32_t depth) {
    // Without this limit, book moves that repeat a position could recurse without end.
    if (depth >= BookExportDepth) return;
    Move moves[MoveListSlots];
    const int32_t count = generatePseudoLegalMoves(position, moves);
    int32_t main = 0;
    for (; main < count; ++main) {
        // A non-zero return means the move was not made, so there is nothing to take back.
        if (makeMove(position, moves[main]) != 0) continue;
        const int32_t value = valueAfter(position);
        if (value != 0) {
            writeMove(out, position, moves[main], value);
            // Taken back before the variations are tried, since they start from the same position;
            // the main line resumes after them by making this move again.
            unmakeMove(position);
            break;
        }
        unmakeMove(position);
    }
    if (main == count) return;
    for (int32_t i = main + 1; i < count; ++i) {
        if (makeMove(position, moves[i]) != 0) continue;
        const int32_t value = valueAfter(position);
        if (value != 0) {
            std::fputc('(', out);
            writeMove(out, position, moves[i], value);
            walkTree(out, position, depth + 1);
            std::fputc(')', out);
        }
        unmakeMove(position);
    }
    makeMove(position, moves[main]);
    walkTree(out, position, depth + 1);
    unmakeMove(position);
}

}  // namespace

int32_t exportBook(std::FILE* out, Position& position) {
    static const char* const tags[][2] = {{"Event", "?"},
                                          {"Site", "?"},
                                          {"Date", "????.??.??"},
                                          {"Round", "?"},
                                          {"White", "Opening Book"},
                                          {"Black", "?"},
                                          {"Result", "*"}};
    for (const auto& tag : tags) std::fprintf(out, "[%s \"%s\"]\n", tag[0], tag[1]);
    std::fprintf(out, "\n");
    walkTree(out, position, 0);
    // The walk does not check its writes; ferror still reports a failed one here because the
    // stream's error flag stays set.
    return std::fflush(out) == 0 && std::ferror(out) == 0 ? 0 : -1;
}
