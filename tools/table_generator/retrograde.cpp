#include "retrograde.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <stdexcept>

#include "move_rules.h"
#include "tablebase/tb_classes.h"

namespace tbgen {

bool validPlacement(const ClassLayout& layout, const Placement& placement) {
    SquareSet seen = 0;
    for (int man = 0; man < layout.men; ++man) {
        const int square = placement.square[man];
        if (seen & bit(square)) return false;
        seen |= bit(square);
        if (layout.kind[man] == Pawn && (rankOf(square) == 0 || rankOf(square) == 7)) return false;
    }
    return !(geometry().kingAttacks[placement.square[0]] & bit(placement.square[1]));
}

namespace {

constexpr int8_t Undecided = -128;
constexpr int Levels = MaxDistance + 3;
constexpr uint8_t HasWinningExit = 1, HasDrawingExit = 2;

// The distinct state numbers a position reaches (or comes from) in one move.
class StateSet {
  public:
    void add(uint64_t state) {
        for (int i = 0; i < size_; ++i)
            if (states_[i] == state) return;
        states_[size_++] = state;
    }
    const uint64_t* begin() const { return states_; }
    const uint64_t* end() const { return states_ + size_; }
    int size() const { return size_; }

  private:
    uint64_t states_[256];
    int size_ = 0;
};

// A state of either side to move, as the level lists keep it.
constexpr uint64_t entry(int side, uint64_t state) {
    return state << 1 | static_cast<uint64_t>(side);
}

class ClassAnalysis {
  public:
    ClassAnalysis(const ClassLayout& layout, TableSolver& solver)
        : layout_(layout), solver_(solver) {
        for (int side = 0; side < 2; ++side) {
            value_[side].assign(layout.statesPerSide, IllegalValue);
            open_[side].assign(layout.statesPerSide, 0);
            floor_[side].assign(layout.statesPerSide, 0);
            exits_[side].assign(layout.statesPerSide, 0);
        }
    }

    void run() {
        for (int side = 0; side < 2; ++side)
            for (uint64_t state = 0; state < layout_.statesPerSide; ++state) classify(side, state);
        for (int level = 0; level < Levels; ++level) {
            for (uint64_t e : exitWins_[level])
                if (value_[e & 1][e >> 1] == Undecided) decide(e, winIn(level), wins_);
            for (uint64_t e : wins_[level]) propagateWin(e, level);
            for (uint64_t e : losses_[level]) propagateLoss(e, level);
            for (auto* lists : {exitWins_, wins_, losses_})
                std::vector<uint64_t>().swap(lists[level]);
        }
        for (int side = 0; side < 2; ++side)
            std::replace(value_[side].begin(), value_[side].end(), Undecided, DrawValue);
    }

    std::vector<int8_t> takeValues(int side) { return std::move(value_[side]); }

  private:
    // Marks a state with a value and lists it at the value's distance.
    void decide(uint64_t e, int8_t value, std::vector<uint64_t>* lists) {
        const int level = isWin(value) ? winMoves(value) : lossMoves(value);
        if (level > MaxDistance + (isWin(value) ? 1 : 0))
            throw std::runtime_error(layout_.signature +
                                     ": a distance to mate beyond the value scale");
        value_[e & 1][e >> 1] = value;
        lists[level].push_back(e);
    }

    // First look at a state: legality, mates and stalemates, the values of
    // the moves that leave the class, the number of positions inside it that
    // its moves reach.
    void classify(int side, uint64_t state) {
        Placement placement;
        placementOf(layout_, state, placement);
        if (stateOf(layout_, placement) != state || !validPlacement(layout_, placement) ||
            kingAttacked(layout_, placement, 1 - side))
            return;
        value_[side][state] = Undecided;
        StateSet successors;
        bool anyMove = false, drawingExit = false;
        int winningExit = 0, longestLosingExit = 0;
        forEachMove(layout_, placement, side, [&](int man, int to, int promotion, int captured) {
            Placement after = placement;
            after.square[man] = to;
            if (kingAttacked(layout_, after, side, captured)) return;
            anyMove = true;
            if (promotion == NoMan && captured == NoMan)
                return successors.add(stateOf(layout_, after));
            const int8_t value =
                solver_.valueOf(menAfter(after, man, promotion, captured), 1 - side);
            if (isLoss(value)) {
                int moves = lossMoves(value) + 1;
                winningExit = winningExit ? std::min(winningExit, moves) : moves;
            } else if (isWin(value)) {
                longestLosingExit = std::max(longestLosingExit, winMoves(value));
            } else if (value == DrawValue) {
                drawingExit = true;
            } else {
                throw std::logic_error(layout_.signature + ": a move leads to an illegal position");
            }
        });
        const uint64_t e = entry(side, state);
        if (!anyMove) {
            if (kingAttacked(layout_, placement, side))
                decide(e, lossAfter(0), losses_);
            else
                value_[side][state] = DrawValue;
            return;
        }
        open_[side][state] = static_cast<uint8_t>(successors.size());
        floor_[side][state] = static_cast<uint8_t>(longestLosingExit);
        exits_[side][state] =
            (winningExit ? HasWinningExit : 0) | (drawingExit ? HasDrawingExit : 0);
        if (winningExit > MaxDistance + 1)
            throw std::runtime_error(layout_.signature +
                                     ": a distance to mate beyond the value scale");
        if (winningExit) exitWins_[winningExit].push_back(e);
        if (successors.size() == 0 && !winningExit) {
            if (drawingExit)
                value_[side][state] = DrawValue;
            else
                decide(e, lossAfter(longestLosingExit), losses_);
        }
    }

    Men menAfter(const Placement& placement, int moved, int promotion, int captured) const {
        Men men;
        for (int man = 0; man < layout_.men; ++man) {
            if (man == captured) continue;
            men.colour[men.count] = layout_.colour[man];
            men.kind[men.count] =
                man == moved && promotion != NoMan ? promotion : layout_.kind[man];
            men.square[men.count] = placement.square[man];
            ++men.count;
        }
        return men;
    }

    // The states of the other side to move from which a move leads here.
    StateSet predecessors(uint64_t e) const {
        const int side = static_cast<int>(e & 1), mover = 1 - side;
        Placement placement;
        placementOf(layout_, e >> 1, placement);
        StateSet states;
        forEachUnmove(layout_, placement, mover, [&](int man, int from) {
            Placement before = placement;
            before.square[man] = from;
            if (!kingAttacked(layout_, before, side)) states.add(stateOf(layout_, before));
        });
        return states;
    }

    // A state won in `level` moves: every predecessor loses one escape; one
    // left without escapes loses, after the longest of its losing moves.
    void propagateWin(uint64_t e, int level) {
        const int mover = 1 - static_cast<int>(e & 1);
        for (uint64_t state : predecessors(e)) {
            if (value_[mover][state] != Undecided || --open_[mover][state] != 0) continue;
            const uint8_t exits = exits_[mover][state];
            if (exits & HasWinningExit) continue;
            if (exits & HasDrawingExit)
                value_[mover][state] = DrawValue;
            else
                decide(entry(mover, state), lossAfter(std::max<int>(level, floor_[mover][state])),
                       losses_);
        }
    }

    // A state lost after `level` moves: every undecided predecessor wins.
    void propagateLoss(uint64_t e, int level) {
        const int mover = 1 - static_cast<int>(e & 1);
        for (uint64_t state : predecessors(e))
            if (value_[mover][state] == Undecided)
                decide(entry(mover, state), winIn(level + 1), wins_);
    }

    const ClassLayout& layout_;
    TableSolver& solver_;
    std::vector<int8_t> value_[2];
    std::vector<uint8_t> open_[2];   // successors inside the class not yet won by the other side
    std::vector<uint8_t> floor_[2];  // the longest loss a move out of the class gives
    std::vector<uint8_t> exits_[2];  // HasWinningExit, HasDrawingExit
    std::vector<uint64_t> exitWins_[Levels], wins_[Levels], losses_[Levels];
};

}  // namespace

TableSolver::TableSolver(std::function<void(const std::string&)> progress)
    : progress_(std::move(progress)) {}

const SolvedClass& TableSolver::solve(int id) {
    auto found = solved_.find(id);
    if (found != solved_.end()) return *found->second;
    auto start = std::chrono::steady_clock::now();
    auto solved = std::make_unique<SolvedClass>();
    solved->layout = ClassLayout::of(id);
    {
        ClassAnalysis analysis(solved->layout, *this);
        analysis.run();
        for (int side = 0; side < 2; ++side) solved->values[side] = analysis.takeValues(side);
    }
    if (progress_) {
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        char line[128];
        std::snprintf(line, sizeof line, "%s solved: %llu states per side, %.1f s",
                      solved->layout.signature.c_str(),
                      static_cast<unsigned long long>(solved->layout.statesPerSide), seconds);
        progress_(line);
    }
    return *solved_.emplace(id, std::move(solved)).first->second;
}

int8_t TableSolver::valueOf(const Men& men, int sideToMove) {
    int32_t counts[2][TbKinds] = {};
    for (int man = 0; man < men.count; ++man)
        if (men.kind[man] != King) ++counts[men.colour[man]][men.kind[man]];
    uint32_t key = 0;
    for (int side = 0; side < 2; ++side)
        for (int kind = 0; kind < TbKinds; ++kind)
            key = key * 4 + static_cast<uint32_t>(counts[side][kind]);
    auto known = classOfMaterial_.find(key);
    if (known == classOfMaterial_.end())
        known = classOfMaterial_.emplace(key, tbClassOfMaterial(counts)).first;
    const int32_t signedId = known->second;
    if (signedId == 0) {
        if (men.count == 2) return DrawValue;
        throw std::logic_error("a material of no class");
    }
    const bool exchange = signedId < 0;
    const SolvedClass& target = solve(exchange ? -signedId : signedId);
    // The men in the class's order; with the colours exchanged the board is
    // turned top to bottom as well.
    Placement placement;
    bool used[MaxMen] = {};
    for (int slot = 0; slot < target.layout.men; ++slot)
        for (int man = 0; man < men.count; ++man) {
            if (used[man] || men.kind[man] != target.layout.kind[slot] ||
                (men.colour[man] ^ static_cast<int>(exchange)) != target.layout.colour[slot])
                continue;
            used[man] = true;
            placement.square[slot] = exchange ? men.square[man] ^ 56 : men.square[man];
            break;
        }
    return target.value(placement, exchange ? 1 - sideToMove : sideToMove);
}

}  // namespace tbgen
