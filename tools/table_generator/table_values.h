// Table entries as the engine reads them: each entry's byte turned into a
// score that orders outcomes from the side to move's view (quicker wins and
// slower losses higher), with the same rules as the engine's probe.
#pragma once

#include <cstdint>

namespace tbgen {

// Scores: a win in n moves is WinScore - n, a loss after n moves (0: mated
// now) LossScore + n, a draw 0; an entry that holds no legal position has
// NoPosition.
inline constexpr int32_t WinScore = 32767;
inline constexpr int32_t LossScore = -32766;
inline constexpr int32_t NoPosition = INT32_MIN;

inline constexpr int32_t winScore(int moves) {
    return WinScore - moves;
}
inline constexpr int32_t lossScore(int moves) {
    return LossScore + moves;
}
inline constexpr bool isWinScore(int32_t score) {
    return score > 0;
}
inline constexpr bool isLossScore(int32_t score) {
    return score < 0 && score != NoPosition;
}
inline constexpr int scoreMoves(int32_t score) {
    return score > 0 ? WinScore - score : score - LossScore;
}
// The score of the position one move leads to, seen from the side that made
// the move: the other side's loss after n is a win in n + 1, its win in n a
// loss after n.
inline constexpr int32_t scoreAfterMove(int32_t successor) {
    return successor > 0 ? 1 - successor : -successor;
}

// The score of an entry with the byte stored in the file of class id for
// the side to move (0: the strong side): 1..126 win in 126..1 moves,
// -1..-126 loss after 125..0 moves, -127 loss after 126, -128 win in 127,
// 0 draw, 127 no position; and the seven kppkp entries with the weak side to
// move that the engine reads as losses after 127 moves whatever the file
// holds.
int32_t entryScore(int id, int side, uint32_t index, int8_t stored);

}  // namespace tbgen
