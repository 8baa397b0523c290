// Retrograde analysis: the distance to mate of every position of a material
// class, for both sides to move, computed backwards from the mates. Moves that
// leave the class (captures and promotions) take their values from the
// classes they lead to, which are solved first and kept.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "class_layout.h"

namespace tbgen {

// Values as the table files hold them, from the side to move's view.
inline constexpr int8_t IllegalValue = 127;  // no legal position
inline constexpr int8_t DrawValue = 0;
inline constexpr int MaxDistance = 125;  // the longest win or loss the scale holds
inline constexpr int8_t winIn(int moves) {
    return static_cast<int8_t>(127 - moves);
}  // 1..126
inline constexpr int8_t lossAfter(int moves) {
    return static_cast<int8_t>(moves - 126);
}  // -126..
inline constexpr bool isWin(int8_t value) {
    return value > 0 && value != IllegalValue;
}
inline constexpr bool isLoss(int8_t value) {
    return value < 0;
}
inline constexpr int winMoves(int8_t value) {
    return 127 - value;
}
inline constexpr int lossMoves(int8_t value) {
    return value + 126;
}

// Any set of men on the board, kings first.
struct Men {
    int count = 0;
    int colour[MaxMen] = {}, kind[MaxMen] = {}, square[MaxMen] = {};
};

struct SolvedClass {
    ClassLayout layout;
    std::vector<int8_t> values[2];  // per side to move, by state number
    int8_t value(const Placement& placement, int sideToMove) const {
        return values[sideToMove][stateOf(layout, placement)];
    }
};

class TableSolver {
  public:
    // Called with a line of text as each class is solved.
    explicit TableSolver(std::function<void(const std::string&)> progress = {});
    // The solved class id, solving it (and what it converts into) on first
    // use. Throws std::runtime_error when a distance exceeds the scale.
    const SolvedClass& solve(int id);
    // The value of a legal position of any registry material (or bare kings).
    int8_t valueOf(const Men& men, int sideToMove);

  private:
    std::map<int, std::unique_ptr<SolvedClass>> solved_;
    std::unordered_map<uint32_t, int32_t> classOfMaterial_;  // packed counts -> signed class id
    std::function<void(const std::string&)> progress_;
};

}  // namespace tbgen
