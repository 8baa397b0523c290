#include "retrograde.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <stdexcept>

#include "move_rules.h"
#include "tablebase/tb_classes.h"

namespace tbgen {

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

// A position as the level lists keep it: a state number with its side to
// move, or one of the extra positions right after a two-step pawn move that
// an en-passant capture can answer (the state number then counts those).
constexpr uint64_t entry(int side, uint64_t state, bool enPassant = false) {
    return state << 2 | (enPassant ? 2u : 0u) | static_cast<uint64_t>(side);
}
constexpr int sideOf(uint64_t e) {
    return static_cast<int>(e & 1);
}
constexpr bool isEnPassant(uint64_t e) {
    return e & 2;
}
constexpr uint64_t numberOf(uint64_t e) {
    return e >> 2;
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
        int pawns[2] = {};
        for (int man = 0; man < layout.men; ++man)
            pawns[layout.colour[man]] += layout.kind[man] == Pawn;
        enPassantPossible_ = pawns[White] && pawns[Black];
    }

    void run() {
        for (int side = 0; side < 2; ++side)
            for (uint64_t state = 0; state < layout_.statesPerSide; ++state) {
                Placement placement;
                placementOf(layout_, state, placement);
                if (!validPlacement(layout_, placement) || stateOf(layout_, placement) != state ||
                    kingAttacked(layout_, placement, 1 - side))
                    continue;
                classify(entry(side, state), placement, NoSquare);
            }
        // The positions with an en-passant right found on the way (the list
        // grows while it is read).
        for (size_t n = 0; n < enPassant_.size(); ++n) {
            Placement placement;
            placementOf(layout_, enPassant_[n].state, placement);
            classify(entry(enPassant_[n].side, n, true), placement, enPassant_[n].square);
        }
        for (int level = 0; level < Levels; ++level) {
            for (uint64_t e : exitWins_[level])
                if (value(e) == Undecided) decide(e, winIn(level), wins_);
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
    static constexpr int NoSquare = -1;

    // A position right after a two-step pawn move, with the right to take
    // that pawn en passant on `square`.
    struct EnPassantPosition {
        int side;
        uint64_t state;
        int square;
        int8_t value = Undecided;
        uint8_t open = 0, floor = 0, exits = 0;
    };

    int8_t& value(uint64_t e) {
        return isEnPassant(e) ? enPassant_[numberOf(e)].value : value_[sideOf(e)][numberOf(e)];
    }
    uint8_t& open(uint64_t e) {
        return isEnPassant(e) ? enPassant_[numberOf(e)].open : open_[sideOf(e)][numberOf(e)];
    }
    uint8_t& floor(uint64_t e) {
        return isEnPassant(e) ? enPassant_[numberOf(e)].floor : floor_[sideOf(e)][numberOf(e)];
    }
    uint8_t& exits(uint64_t e) {
        return isEnPassant(e) ? enPassant_[numberOf(e)].exits : exits_[sideOf(e)][numberOf(e)];
    }

    // Marks a position with a value and lists it at the value's distance.
    void decide(uint64_t e, int8_t decided, std::vector<uint64_t>* lists) {
        const int level = isWin(decided) ? winMoves(decided) : lossMoves(decided);
        if (level > MaxDistance + (isWin(decided) ? 1 : 0))
            throw std::runtime_error(layout_.signature +
                                     ": a distance to mate beyond the value scale");
        value(e) = decided;
        lists[level].push_back(e);
    }

    // The captures en passant the side to move has when it may take on the
    // square: visit(pawn, captured) for each one that leaves its king safe.
    template <typename Visit>
    void forEachEnPassant(const Placement& placement, int side, int square, Visit&& visit) const {
        const int victimSquare = square + (side == White ? -8 : 8);
        int victim = NoMan;
        for (int man = 0; man < layout_.men; ++man)
            if (placement.square[man] == victimSquare) victim = man;
        for (int man = 0; man < layout_.men; ++man) {
            if (layout_.colour[man] != side || layout_.kind[man] != Pawn ||
                !(geometry().pawnAttacks[side][placement.square[man]] & bit(square)))
                continue;
            Placement after = placement;
            after.square[man] = square;
            if (!kingAttacked(layout_, after, side, victim)) visit(man, victim, after);
        }
    }

    bool canTakeEnPassant(const Placement& placement, int side, int square) const {
        bool can = false;
        forEachEnPassant(placement, side, square, [&](int, int, const Placement&) { can = true; });
        return can;
    }

    // The entry of the position a move leads to: with an en-passant right
    // when the move is a two-step pawn move the other side can answer so.
    uint64_t successorEntry(const Placement& after, int side, int man, int from) {
        const int to = after.square[man];
        const uint64_t state = stateOf(layout_, after);
        if (!enPassantPossible_ || layout_.kind[man] != Pawn || std::abs(to - from) != 16 ||
            !canTakeEnPassant(after, 1 - side, (from + to) / 2))
            return entry(1 - side, state);
        // The square in the frame of the state number (files mirrored when
        // the White king stands on files e to h).
        const int square = fileOf(after.square[0]) >= 4 ? ((from + to) / 2) ^ 7 : (from + to) / 2;
        const uint64_t key = state << 7 | static_cast<uint64_t>(1 - side) << 6 | square;
        auto found = enPassantIndex_.find(key);
        if (found == enPassantIndex_.end()) {
            found = enPassantIndex_.emplace(key, enPassant_.size()).first;
            enPassant_.push_back({1 - side, state, square});
        }
        return entry(1 - side, found->second, true);
    }

    // First look at a position: mates and stalemates, the values of the moves
    // that leave the class, the number of positions inside it that its moves
    // reach.
    void classify(uint64_t e, const Placement& placement, int enPassantSquare) {
        const int side = sideOf(e);
        value(e) = Undecided;
        StateSet successors;
        bool anyMove = false, drawingExit = false;
        int winningExit = 0, longestLosingExit = 0;
        auto leave = [&](const Men& men) {
            const int8_t exitValue = solver_.valueOf(men, 1 - side);
            if (isLoss(exitValue)) {
                int moves = lossMoves(exitValue) + 1;
                winningExit = winningExit ? std::min(winningExit, moves) : moves;
            } else if (isWin(exitValue)) {
                longestLosingExit = std::max(longestLosingExit, winMoves(exitValue));
            } else if (exitValue == DrawValue) {
                drawingExit = true;
            } else {
                throw std::logic_error(layout_.signature + ": a move leads to an illegal position");
            }
        };
        forEachMove(layout_, placement, side, [&](int man, int to, int promotion, int captured) {
            Placement after = placement;
            after.square[man] = to;
            if (kingAttacked(layout_, after, side, captured)) return;
            anyMove = true;
            if (promotion == NoMan && captured == NoMan)
                return successors.add(successorEntry(after, side, man, placement.square[man]));
            leave(menAfter(after, man, promotion, captured));
        });
        if (enPassantSquare != NoSquare)
            forEachEnPassant(placement, side, enPassantSquare,
                             [&](int man, int captured, const Placement& after) {
                                 anyMove = true;
                                 leave(menAfter(after, man, NoMan, captured));
                             });
        if (!anyMove) {
            if (kingAttacked(layout_, placement, side))
                decide(e, lossAfter(0), losses_);
            else
                value(e) = DrawValue;
            return;
        }
        open(e) = static_cast<uint8_t>(successors.size());
        floor(e) = static_cast<uint8_t>(longestLosingExit);
        exits(e) = (winningExit ? HasWinningExit : 0) | (drawingExit ? HasDrawingExit : 0);
        if (winningExit > MaxDistance + 1)
            throw std::runtime_error(layout_.signature +
                                     ": a distance to mate beyond the value scale");
        if (winningExit) exitWins_[winningExit].push_back(e);
        if (successors.size() == 0 && !winningExit) {
            if (drawingExit)
                value(e) = DrawValue;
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

    // The positions of the other side to move from which a move leads here.
    StateSet predecessors(uint64_t e) {
        const int side = sideOf(e), mover = 1 - side;
        Placement placement;
        placementOf(layout_, isEnPassant(e) ? enPassant_[numberOf(e)].state : numberOf(e),
                    placement);
        StateSet entries;
        auto add = [&](const Placement& before) {
            const uint64_t state = stateOf(layout_, before);
            entries.add(entry(mover, state));
            if (!enPassantPossible_) return;
            // The same position with an en-passant right has the same moves.
            for (int man = 0; man < layout_.men; ++man) {
                if (layout_.colour[man] != side || layout_.kind[man] != Pawn) continue;
                const int passed = before.square[man] + (side == White ? -8 : 8);
                const int square = fileOf(before.square[0]) >= 4 ? passed ^ 7 : passed;
                auto found =
                    enPassantIndex_.find(state << 7 | static_cast<uint64_t>(mover) << 6 | square);
                if (found != enPassantIndex_.end()) entries.add(entry(mover, found->second, true));
            }
        };
        if (isEnPassant(e)) {
            // Only the two-step move of the pawn that may be taken led here.
            const int square = enPassant_[numberOf(e)].square;
            for (int man = 0; man < layout_.men; ++man)
                if (placement.square[man] == square + (mover == White ? 8 : -8)) {
                    Placement before = placement;
                    before.square[man] = square + (mover == White ? -8 : 8);
                    if (!kingAttacked(layout_, before, side)) add(before);
                }
            return entries;
        }
        forEachUnmove(layout_, placement, mover, [&](int man, int from) {
            Placement before = placement;
            before.square[man] = from;
            if (kingAttacked(layout_, before, side)) return;
            // A two-step move the side to move can answer en passant leads
            // to the position with that right, not to this one.
            const int to = placement.square[man];
            if (enPassantPossible_ && layout_.kind[man] == Pawn && std::abs(to - from) == 16 &&
                canTakeEnPassant(placement, side, (from + to) / 2))
                return;
            add(before);
        });
        return entries;
    }

    // A position won in `level` moves: every predecessor loses one escape;
    // one left without escapes loses, after the longest of its losing moves.
    void propagateWin(uint64_t e, int level) {
        for (uint64_t before : predecessors(e)) {
            if (value(before) != Undecided || --open(before) != 0) continue;
            if (exits(before) & HasWinningExit) continue;
            if (exits(before) & HasDrawingExit)
                value(before) = DrawValue;
            else
                decide(before, lossAfter(std::max<int>(level, floor(before))), losses_);
        }
    }

    // A position lost after `level` moves: every undecided predecessor wins.
    void propagateLoss(uint64_t e, int level) {
        for (uint64_t before : predecessors(e))
            if (value(before) == Undecided) decide(before, winIn(level + 1), wins_);
    }

    const ClassLayout& layout_;
    TableSolver& solver_;
    bool enPassantPossible_ = false;
    std::vector<int8_t> value_[2];
    std::vector<uint8_t> open_[2];   // successors inside the class not yet won by the other side
    std::vector<uint8_t> floor_[2];  // the longest loss a move out of the class gives
    std::vector<uint8_t> exits_[2];  // HasWinningExit, HasDrawingExit
    std::vector<EnPassantPosition> enPassant_;
    std::unordered_map<uint64_t, uint64_t> enPassantIndex_;  // state, side, square -> number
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
