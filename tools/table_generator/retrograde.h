// Retrograde analysis: the distance to mate of every position of a material
// class, for both sides to move, computed backwards from the mates, level by
// level, each level's pass over the positions shared out among threads.
// Moves that leave the class (captures and promotions) take their values from
// the files of the classes they lead to, which are solved first.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "class_layout.h"

namespace tbgen {

// Values as the table files hold them, from the side to move's view: 0 a
// draw, 1..126 a win in 126..1 moves, -1..-126 a loss after 125..0 moves,
// -127 a loss after 126 moves, -128 a win in 127 moves, 127 no legal
// position.
inline constexpr int8_t IllegalValue = 127;
inline constexpr int8_t DrawValue = 0;
inline constexpr int LongestWin = 127;
inline constexpr int LongestLoss = 126;
inline constexpr int8_t winIn(int moves) {
    return moves == 127 ? int8_t{-128} : static_cast<int8_t>(127 - moves);
}
inline constexpr int8_t lossAfter(int moves) {
    return moves >= 126 ? int8_t{-127} : static_cast<int8_t>(moves - 126);
}
inline constexpr bool isWin(int8_t value) {
    return (value > 0 && value != IllegalValue) || value == -128;
}
inline constexpr bool isLoss(int8_t value) {
    return value < 0 && value != -128;
}
inline constexpr int winMoves(int8_t value) {
    return value == -128 ? 127 : 127 - value;
}
inline constexpr int lossMoves(int8_t value) {
    return value == -127 ? 126 : value + 126;
}

// The one class with positions beyond the scale: seven kppkp positions with
// the weak side to move, lost after 127 moves. The engine knows them by
// their entries and reads them as such whatever the file holds; the file
// holds -127 there.
inline constexpr int KppkpId = 36;
inline constexpr uint32_t kppkpLongLosses[7] = {56802428u, 56811076u, 56849992u, 56858640u,
                                                59592489u, 67775659u, 71071628u};
bool isBeyondTheScale(int id, int side, uint32_t entry);

// Any set of men on the board, kings first.
struct Men {
    int count = 0;
    int colour[MaxMen] = {}, kind[MaxMen] = {}, square[MaxMen] = {};
};

// The classes the captures and promotions of class id lead to (bare kings
// left out), each once.
std::vector<int> exitClasses(int id);

// Where the solver reads the classes moves lead out to.
class ExitTables {
  public:
    virtual ~ExitTables() = default;
    // The bytes of the file of class id for side (0: the strong side to
    // move), kept unchanged while the class that asks is solved.
    virtual const std::vector<uint8_t>& table(int id, int side) = 0;
};

struct SolveFigures {
    uint64_t positions = 0;  // legal positions, both sides to move
    int passes = 0;          // levels passed over
    int longestWin = 0;      // in moves
    int longestLoss = 0;
    double seconds = 0;
};

struct SolvedClass {
    ClassLayout layout;
    std::vector<int8_t> values[2];  // per side to move (White: the strong side), by state number
    // States (White to move first) lost after 127 moves; their value says -127.
    std::vector<uint64_t> beyondScale[2];
    SolveFigures figures;
    int8_t value(const Placement& placement, int sideToMove) const {
        return values[sideToMove][stateOf(layout, placement)];
    }
};

// Bytes of working memory solving class id takes, the class's own values
// included.
uint64_t solvingMemory(int id);

// Solves class id on `threads` threads; the result does not depend on their
// number. Throws std::runtime_error when a distance reaches beyond the
// scale (other than kppkp's seven losses), std::logic_error on an
// inconsistency.
SolvedClass solveClass(int id, ExitTables& exits, int threads);

// Solves classes on demand and keeps them all: for tests and small sets.
class TableSolver : public ExitTables {
  public:
    // Called with a line of text as each class is solved.
    explicit TableSolver(std::function<void(const std::string&)> progress = {}, int threads = 1);
    // The solved class id, solving it (and what it converts into) on first
    // use.
    const SolvedClass& solve(int id);
    // The value of a legal position of any registry material (or bare kings).
    int8_t valueOf(const Men& men, int sideToMove);
    const std::vector<uint8_t>& table(int id, int side) override;

  private:
    std::map<int, std::unique_ptr<SolvedClass>> solved_;
    std::map<std::pair<int, int>, std::vector<uint8_t>> files_;
    std::function<void(const std::string&)> progress_;
    int threads_;
};

}  // namespace tbgen
