#include "retrograde.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <stdexcept>

#include "move_rules.h"
#include "parallel_for.h"
#include "table_files.h"
#include "tablebase/tb_classes.h"
#include "tablebase/tb_index.h"

namespace tbgen {

bool isBeyondTheScale(int id, int side, uint32_t entry) {
    return id == KppkpId && side == WeakToMove &&
           std::find(std::begin(kppkpLongLosses), std::end(kppkpLongLosses), entry) !=
               std::end(kppkpLongLosses);
}

namespace {

// What the passes keep of a position, one byte: undecided (a draw once the
// passes end), lost after 0..127 moves, won in 1..127 moves.
constexpr uint8_t Undecided = 0;
constexpr int LongestLevel = 127;
constexpr uint8_t lossCode(int moves) {
    return static_cast<uint8_t>(1 + moves);
}
constexpr uint8_t winCode(int moves) {
    return static_cast<uint8_t>(128 + moves);
}
constexpr bool isWinCode(uint8_t code) {
    return code > 128;
}
constexpr bool isLossCode(uint8_t code) {
    return code >= 1 && code <= 128;
}
constexpr int codeMoves(uint8_t code) {
    return isWinCode(code) ? code - 128 : code - 1;
}
// The count byte of a state number that is no legal position.
constexpr uint8_t NoPosition = 255;
// In the exit byte: some move out of the class draws; the low bits hold the
// longest loss a move out of the class gives the other side.
constexpr uint8_t DrawingExit = 0x80;

// States per task of a pass.
constexpr uint64_t ChunkStates = 1 << 14;

uint8_t codeOfFileValue(int id, int side, uint32_t entry, int8_t value) {
    if (isBeyondTheScale(id, side, entry)) return lossCode(127);
    if (value == DrawValue) return Undecided;
    if (isWin(value)) return winCode(winMoves(value));
    if (isLoss(value)) return lossCode(lossMoves(value));
    throw std::logic_error("a move leads to an illegal position");
}

std::runtime_error beyondTheScale(const ClassLayout& layout) {
    return std::runtime_error(layout.signature + ": a distance to mate beyond the value scale");
}

// A position as the passes name it: a state number with its side to move,
// or the number of one of the extra positions right after a two-step pawn
// move that an en-passant capture can answer.
constexpr uint64_t entry(int side, uint64_t number, bool enPassant = false) {
    return number << 2 | (enPassant ? 2u : 0u) | static_cast<uint64_t>(side);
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

// The distinct positions a position reaches (or comes from) in one move.
// Moves that keep the frame of the state numbers give distinct positions;
// the others (moves of the White king, and every move without pawns while
// that king stands on the diagonal) may repeat one and are checked.
class EntrySet {
  public:
    void add(uint64_t e) { entries_[size_++] = e; }
    void addFramed(uint64_t e) { framed_[framedSize_++] = e; }
    // Folds the checked ones in; afterwards the set is complete.
    void finish() {
        for (int i = 0; i < framedSize_; ++i) {
            const uint64_t e = framed_[i];
            if (std::find(entries_, entries_ + size_, e) == entries_ + size_) entries_[size_++] = e;
        }
        framedSize_ = 0;
    }
    const uint64_t* begin() const { return entries_; }
    const uint64_t* end() const { return entries_ + size_; }
    int size() const { return size_; }

  private:
    uint64_t entries_[256];
    uint64_t framed_[256];
    int size_ = 0, framedSize_ = 0;
};

struct ExitTable {
    int id = 0;  // 0: bare kings, a draw
    bool exchange = false;
    bool oneFile = false;
    const std::vector<uint8_t>* bytes[2] = {};
};

// The men counts of a layout, White holding the strong side.
void layoutCounts(const ClassLayout& layout, int32_t counts[2][TbKinds]) {
    for (int side = 0; side < 2; ++side)
        for (int kind = 0; kind < TbKinds; ++kind) counts[side][kind] = 0;
    for (int man = 2; man < layout.men; ++man) ++counts[layout.colour[man]][layout.kind[man]];
}

constexpr int NoKind = -1;

// The signed class of the material after a move of the mover that takes a
// man of the kind captured and turns a pawn into promotion (either NoKind);
// 0 for bare kings, and -1000 when the move cannot be made in the class.
int32_t materialAfter(const int32_t counts[2][TbKinds], int mover, int captured, int promotion) {
    int32_t after[2][TbKinds];
    std::copy(&counts[0][0], &counts[0][0] + 2 * TbKinds, &after[0][0]);
    if (captured != NoKind && after[1 - mover][captured]-- == 0) return -1000;
    if (promotion != NoKind) {
        if (after[mover][Pawn]-- == 0) return -1000;
        ++after[mover][promotion];
    }
    int men = 0;
    for (int side = 0; side < 2; ++side)
        for (int kind = 0; kind < TbKinds; ++kind) men += after[side][kind];
    if (men == 0) return 0;
    const int32_t id = tbClassOfMaterial(after);
    if (id == 0) throw std::logic_error("a move leads to a material of no class");
    return id;
}

template <typename Visit>
void forEachExit(const int32_t counts[2][TbKinds], Visit&& visit) {
    for (int mover = 0; mover < 2; ++mover)
        for (int captured = NoKind; captured < TbKinds; ++captured)
            for (int promotion = NoKind; promotion < TbKinds; ++promotion) {
                if (promotion == Pawn || (captured == NoKind && promotion == NoKind) ||
                    (captured == Pawn && promotion != NoKind))
                    continue;
                const int32_t id = materialAfter(counts, mover, captured, promotion);
                if (id != -1000) visit(mover, captured, promotion, id);
            }
}

class ClassSolver {
  public:
    ClassSolver(const ClassLayout& layout, ExitTables& exits, int threads)
        : layout_(layout), threads_(std::max(threads, 1)) {
        buildIndexTables();
        int32_t counts[2][TbKinds];
        layoutCounts(layout, counts);
        enPassantPossible_ = counts[White][Pawn] && counts[Black][Pawn];
        forEachExit(counts, [&](int mover, int captured, int promotion, int32_t signedId) {
            ExitTable& table = exit_[mover][captured + 1][promotion + 1];
            if (signedId == 0) return;
            table.id = std::abs(signedId);
            table.exchange = signedId < 0;
            table.oneFile = tbClasses[table.id].flags & OneFile;
            for (int side : tableSides(table.id)) table.bytes[side] = &exits.table(table.id, side);
        });
        kingDigit_ = 1;
        for (int man = layout.men - 1; man >= 1; --man) {
            digitWeight_[man] = kingDigit_;
            kingDigit_ *= 64;
            interchangeable_[man] = layout.sameAsPrevious[man] ||
                                    (man + 1 < layout.men && layout.sameAsPrevious[man + 1]);
        }
        chunks_ = (layout.statesPerSide + ChunkStates - 1) / ChunkStates;
    }

    SolvedClass run() {
        const auto start = std::chrono::steady_clock::now();
        SolvedClass solved;
        solved.layout = layout_;
        for (int side = 0; side < 2; ++side) {
            solved.values[side].resize(layout_.statesPerSide);
            value_[side] = reinterpret_cast<uint8_t*>(solved.values[side].data());
            count_[side] = std::make_unique_for_overwrite<uint8_t[]>(layout_.statesPerSide);
            exits_[side] = std::make_unique_for_overwrite<uint8_t[]>(layout_.statesPerSide);
        }
        if (enPassantPossible_) findEnPassantPositions();
        classifyAll();
        SolveFigures& figures = solved.figures;
        for (int level = 0; level <= LongestLevel; ++level) {
            const uint64_t wins = level > 0 ? pass(winCode(level), level) : 0;
            const uint64_t losses = pass(lossCode(level), level);
            ++figures.passes;
            if (wins) figures.longestWin = level;
            if (losses) figures.longestLoss = level;
            if (wins + losses == 0 && level >= pending_.load()) break;
        }
        figures.positions = finish(solved);
        figures.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return solved;
    }

  private:
    static constexpr int NoSquare = -1;

    uint8_t& valueOf(uint64_t e) {
        return isEnPassant(e) ? epValue_[sideOf(e)][numberOf(e)] : value_[sideOf(e)][numberOf(e)];
    }
    uint8_t& countOf(uint64_t e) {
        return isEnPassant(e) ? epCount_[sideOf(e)][numberOf(e)] : count_[sideOf(e)][numberOf(e)];
    }
    uint8_t& exitsOf(uint64_t e) {
        return isEnPassant(e) ? epExits_[sideOf(e)][numberOf(e)] : exits_[sideOf(e)][numberOf(e)];
    }
    static uint8_t load(uint8_t& byte) {
        return std::atomic_ref<uint8_t>(byte).load(std::memory_order_relaxed);
    }
    static void store(uint8_t& byte, uint8_t value) {
        std::atomic_ref<uint8_t>(byte).store(value, std::memory_order_relaxed);
    }
    void raisePending(int level) {
        int seen = pending_.load(std::memory_order_relaxed);
        while (seen < level && !pending_.compare_exchange_weak(seen, level)) {
        }
    }

    // The tasks of a pass: chunks of both sides' state numbers, then chunks
    // of the en-passant positions.
    size_t taskCount() const {
        size_t tasks = 2 * chunks_;
        for (int side = 0; side < 2; ++side)
            tasks += (epKey_[side].size() + ChunkStates - 1) / ChunkStates;
        return tasks;
    }
    // Calls visit(entry) for every entry of the task.
    template <typename Visit>
    void forEachEntryOf(size_t task, Visit&& visit) const {
        if (task < 2 * chunks_) {
            const int side = static_cast<int>(task / chunks_);
            const uint64_t first = (task % chunks_) * ChunkStates;
            const uint64_t last = std::min(first + ChunkStates, layout_.statesPerSide);
            for (uint64_t state = first; state < last; ++state) visit(entry(side, state));
            return;
        }
        task -= 2 * chunks_;
        for (int side = 0; side < 2; ++side) {
            const size_t sideTasks = (epKey_[side].size() + ChunkStates - 1) / ChunkStates;
            if (task >= sideTasks) {
                task -= sideTasks;
                continue;
            }
            const uint64_t first = task * ChunkStates;
            const uint64_t last = std::min<uint64_t>(first + ChunkStates, epKey_[side].size());
            for (uint64_t n = first; n < last; ++n) visit(entry(side, n, true));
            return;
        }
    }

    // Calls visit(entry) for every entry of the task whose code is target.
    // The codes are read eight at a time; while a pass runs no code becomes
    // or stops being its target, so a code read while another thread
    // changes it is as good as any.
    template <typename Visit>
    void forEachEntryWith(size_t task, uint8_t target, Visit&& visit) const {
        if (task >= 2 * chunks_)
            return forEachEntryOf(task, [&](uint64_t e) {
                if (load(const_cast<ClassSolver*>(this)->valueOf(e)) == target) visit(e);
            });
        const int side = static_cast<int>(task / chunks_);
        const uint64_t first = (task % chunks_) * ChunkStates;
        const uint64_t last = std::min(first + ChunkStates, layout_.statesPerSide);
        constexpr uint64_t Ones = 0x0101010101010101u, Highs = 0x8080808080808080u;
        const uint64_t pattern = Ones * target;
        for (uint64_t state = first; state < last; state += 8) {
            const uint64_t word = __atomic_load_n(
                reinterpret_cast<const uint64_t*>(value_[side] + state), __ATOMIC_RELAXED);
            const uint64_t x = word ^ pattern;
            // High bits of the bytes that may be zero (exact for the lowest).
            for (uint64_t m = (x - Ones) & ~x & Highs; m; m &= m - 1) {
                const int byte = __builtin_ctzll(m) >> 3;
                if (static_cast<uint8_t>(word >> (8 * byte)) == target)
                    visit(entry(side, state + static_cast<uint64_t>(byte)));
            }
        }
    }

    uint64_t stateNumber(uint64_t e) const {
        return isEnPassant(e) ? epKey_[sideOf(e)][numberOf(e)] >> 6 : numberOf(e);
    }

    // Whether the placement decoded from state is the one stateOf gives it.
    bool canonical(const Placement& placement, uint64_t state) const {
        for (int man = 2; man < layout_.men; ++man)
            if (layout_.sameAsPrevious[man] && placement.square[man - 1] >= placement.square[man])
                return false;
        if (!onDiagonal(placement.square[0])) return true;
        const int blackKing = placement.square[1];
        if (rankOf(blackKing) != fileOf(blackKing)) return rankOf(blackKing) < fileOf(blackKing);
        return stateOf(layout_, placement) == state;
    }

    // Whether a king on the square leaves two frames.
    bool onDiagonal(int square) const { return !layout_.pawns && fileOf(square) == rankOf(square); }

    bool legal(const Placement& placement, uint64_t state, int side) const {
        return validPlacement(layout_, placement) && canonical(placement, state) &&
               !kingAttacked(layout_, placement, 1 - side);
    }

    // Whether a move of the man may take the placement out of the frame of
    // its state number: a move of the White king, or without pawns, with that
    // king on the diagonal, one of the Black king or any with the Black king
    // on the diagonal as well.
    bool framed(const Placement& placement, int man) const {
        return man == 0 ||
               (onDiagonal(placement.square[0]) && (man == 1 || onDiagonal(placement.square[1])));
    }

    // The state number after a move of the man from one square to another
    // in the frame of the state it was made from: one digit changes, unless
    // the man has interchangeable fellows, whose order may change too.
    uint64_t movedState(uint64_t state, const Placement& after, int man, int from, int to) const {
        if (!interchangeable_[man])
            return state + static_cast<uint64_t>(to - from) * digitWeight_[man];
        return sameFrameState(after, state / kingDigit_);
    }

    // The state number of a placement in the frame of the placement it was
    // made from (whose White king square digit is `top`).
    uint64_t sameFrameState(const Placement& placement, uint64_t top) const {
        int square[MaxMen];
        for (int man = 0; man < layout_.men; ++man) {
            square[man] = placement.square[man];
            for (int at = man; layout_.sameAsPrevious[at] && square[at - 1] > square[at]; --at)
                std::swap(square[at - 1], square[at]);
        }
        uint64_t state = top;
        for (int man = 1; man < layout_.men; ++man)
            state = state * 64 + static_cast<uint64_t>(square[man]);
        return state;
    }

    // The number of the en-passant position of side to move with the square,
    // or -1.
    int64_t enPassantNumber(int side, uint64_t state, int square) const {
        const std::vector<uint64_t>& keys = epKey_[side];
        const uint64_t key = state << 6 | static_cast<uint64_t>(square);
        auto found = std::lower_bound(keys.begin(), keys.end(), key);
        return found != keys.end() && *found == key ? found - keys.begin() : -1;
    }

    // The captures en passant the side to move has when it may take on the
    // square: visit(pawn, captured, after) for each one that leaves its king
    // safe.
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

    // The positions right after a two-step pawn move of the other side that
    // the side to move can answer en passant, sorted by state and square.
    void findEnPassantPositions() {
        for (int side = 0; side < 2; ++side) {
            const int mover = 1 - side;
            std::vector<std::vector<uint64_t>> found(chunks_);
            tools::parallelFor(threads_, chunks_, [&](size_t chunk, int) {
                const uint64_t first = chunk * ChunkStates;
                const uint64_t last = std::min(first + ChunkStates, layout_.statesPerSide);
                for (uint64_t state = first; state < last; ++state) {
                    Placement placement;
                    placementOf(layout_, state, placement);
                    if (!legal(placement, state, side)) continue;
                    const SquareSet occupied = occupancy(layout_, placement);
                    const int step = mover == White ? 8 : -8;
                    // The pawns stand in ascending order, so do their squares.
                    int squares[MaxMen], n = 0;
                    for (int man = 2; man < layout_.men; ++man) {
                        const int at = placement.square[man];
                        if (layout_.colour[man] != mover || layout_.kind[man] != Pawn ||
                            rankOf(at) != (mover == White ? 3 : 4) ||
                            (occupied & (bit(at - step) | bit(at - 2 * step))))
                            continue;
                        Placement before = placement;
                        before.square[man] = at - 2 * step;
                        if (kingAttacked(layout_, before, side) ||
                            !canTakeEnPassant(placement, side, at - step))
                            continue;
                        squares[n++] = at - step;
                    }
                    for (int i = 0; i < n; ++i)
                        found[chunk].push_back(state << 6 | static_cast<uint64_t>(squares[i]));
                }
            });
            for (auto& keys : found)
                epKey_[side].insert(epKey_[side].end(), keys.begin(), keys.end());
            epValue_[side].assign(epKey_[side].size(), Undecided);
            epCount_[side].assign(epKey_[side].size(), 0);
            epExits_[side].assign(epKey_[side].size(), 0);
        }
    }

    // The entry a move of the side leads to inside the class: with an
    // en-passant right when it is a two-step pawn move the other side can
    // answer so.
    void addSuccessor(EntrySet& set, const Placement& before, const Placement& after, int side,
                      int man, uint64_t beforeState) {
        if (framed(before, man)) return set.addFramed(entry(1 - side, stateOf(layout_, after)));
        const int from = before.square[man], to = after.square[man];
        const uint64_t state = movedState(beforeState, after, man, from, to);
        if (enPassantPossible_ && layout_.kind[man] == Pawn && std::abs(to - from) == 16 &&
            canTakeEnPassant(after, 1 - side, (from + to) / 2)) {
            const int64_t number = enPassantNumber(1 - side, state, (from + to) / 2);
            if (number < 0)
                throw std::logic_error(layout_.signature + ": an unknown en-passant position");
            return set.add(entry(1 - side, static_cast<uint64_t>(number), true));
        }
        set.add(entry(1 - side, state));
    }

    // The pass's code of the position a move out of the class leads to, the
    // other side to move.
    uint8_t exitCode(const Placement& after, int mover, int moved, int promotion,
                     int captured) const {
        const int capturedKind = captured == NoMan ? NoKind : layout_.kind[captured];
        const ExitTable& table =
            exit_[mover][capturedKind + 1][promotion == NoMan ? 0 : promotion + 1];
        if (table.id == 0) return Undecided;
        PieceLists lists[2] = {};
        for (int man = 0; man < layout_.men; ++man) {
            if (man == captured) continue;
            const int colour = layout_.colour[man];
            const int kind = man == moved && promotion != NoMan ? promotion : layout_.kind[man];
            if (kind == King)
                lists[colour].king = after.square[man];
            else
                lists[colour].square[kind][lists[colour].count[kind]++] = after.square[man];
        }
        const int toMove = 1 - mover;
        const int side =
            (toMove ^ static_cast<int>(table.exchange)) == White ? StrongToMove : WeakToMove;
        const int strong = table.exchange ? Black : White;
        const uint32_t index =
            tbIndex(table.id, side, lists[strong], lists[1 - strong], table.exchange);
        const std::vector<uint8_t>& bytes = *table.bytes[table.oneFile ? 0 : side];
        if (index >= bytes.size())
            throw std::logic_error(layout_.signature +
                                   ": a move leads to a position without an entry");
        return codeOfFileValue(table.id, side, index, static_cast<int8_t>(bytes[index]));
    }

    // First look at a position: mates and stalemates, the values of the moves
    // that leave the class, the number of positions inside it that its moves
    // reach.
    void classify(uint64_t e, const Placement& placement, int enPassantSquare, int& pending) {
        const int side = sideOf(e);
        EntrySet successors;
        bool anyMove = false, drawingExit = false;
        int winningExit = 0, longestLosingExit = 0;
        auto leave = [&](const Placement& after, int moved, int promotion, int captured) {
            const uint8_t code = exitCode(after, side, moved, promotion, captured);
            if (code == Undecided) {
                drawingExit = true;
            } else if (isLossCode(code)) {
                const int moves = codeMoves(code) + 1;
                winningExit = winningExit ? std::min(winningExit, moves) : moves;
            } else {
                longestLosingExit = std::max(longestLosingExit, codeMoves(code));
            }
        };
        const uint64_t state = stateNumber(e);
        const KingSafety safety = kingSafety(layout_, placement, side);
        forEachMove(layout_, placement, side, [&](int man, int to, int promotion, int captured) {
            Placement after = placement;
            after.square[man] = to;
            if (safety.needsTest(man, side, placement.square[man]) &&
                kingAttacked(layout_, after, side, captured))
                return;
            anyMove = true;
            if (promotion == NoMan && captured == NoMan)
                return addSuccessor(successors, placement, after, side, man, state);
            leave(after, man, promotion, captured);
        });
        if (enPassantSquare != NoSquare)
            forEachEnPassant(placement, side, enPassantSquare,
                             [&](int man, int captured, const Placement& after) {
                                 anyMove = true;
                                 leave(after, man, NoMan, captured);
                             });
        successors.finish();
        uint8_t& value = valueOf(e);
        countOf(e) = static_cast<uint8_t>(successors.size());
        exitsOf(e) = static_cast<uint8_t>(longestLosingExit | (drawingExit ? DrawingExit : 0));
        value = Undecided;
        if (!anyMove) {
            if (kingAttacked(layout_, placement, side)) value = lossCode(0);
            return;
        }
        if (winningExit > LongestLevel) throw beyondTheScale(layout_);
        pending = std::max(pending, longestLosingExit);
        if (winningExit) {
            value = winCode(winningExit);
            pending = std::max(pending, winningExit);
        } else if (successors.size() == 0 && !drawingExit) {
            value = lossCode(longestLosingExit);
        }
    }

    // Which codes a task's entries have had: a pass skips the tasks that
    // never had its code.
    size_t taskOf(uint64_t e) const {
        if (!isEnPassant(e))
            return static_cast<size_t>(sideOf(e)) * chunks_ + numberOf(e) / ChunkStates;
        size_t task = 2 * chunks_ + numberOf(e) / ChunkStates;
        if (sideOf(e) == 1) task += (epKey_[0].size() + ChunkStates - 1) / ChunkStates;
        return task;
    }
    // Most notes are already there: only a new one is written, so that the
    // threads do not take the word from one another for nothing.
    void noteCode(uint64_t e, uint8_t code) {
        std::atomic_ref<uint64_t> word(codesSeen_[taskOf(e)][code >> 6]);
        const uint64_t bit = uint64_t{1} << (code & 63);
        if (!(word.load(std::memory_order_relaxed) & bit))
            word.fetch_or(bit, std::memory_order_relaxed);
    }
    bool hadCode(size_t task, uint8_t code) {
        return std::atomic_ref<uint64_t>(codesSeen_[task][code >> 6])
                       .load(std::memory_order_relaxed) >>
                   (code & 63) &
               1;
    }

    void classifyAll() {
        codesSeen_.assign(taskCount(), {});
        tools::parallelFor(threads_, taskCount(), [&](size_t task, int) {
            int pending = 0;
            std::array<uint64_t, 4>& seen = codesSeen_[task];
            forEachEntryOf(task, [&](uint64_t e) {
                Placement placement;
                placementOf(layout_, stateNumber(e), placement);
                if (isEnPassant(e)) {
                    classify(e, placement, static_cast<int>(epKey_[sideOf(e)][numberOf(e)] & 63),
                             pending);
                } else if (legal(placement, numberOf(e), sideOf(e))) {
                    classify(e, placement, NoSquare, pending);
                } else {
                    valueOf(e) = Undecided;
                    countOf(e) = NoPosition;
                    exitsOf(e) = 0;
                }
                seen[valueOf(e) >> 6] |= uint64_t{1} << (valueOf(e) & 63);
            });
            raisePending(pending);
        });
    }

    // The positions of the other side to move from which a move leads to e.
    void predecessors(uint64_t e, EntrySet& set) const {
        const int side = sideOf(e), mover = 1 - side;
        const uint64_t state = stateNumber(e);
        Placement placement;
        placementOf(layout_, state, placement);
        const uint64_t top = state / kingDigit_;
        if (isEnPassant(e)) {
            // Only the two-step move of the pawn that may be taken led here.
            const int square = static_cast<int>(epKey_[side][numberOf(e)] & 63);
            for (int man = 0; man < layout_.men; ++man)
                if (placement.square[man] == square + (mover == White ? 8 : -8)) {
                    Placement before = placement;
                    before.square[man] = square + (mover == White ? -8 : 8);
                    if (!kingAttacked(layout_, before, side))
                        set.add(entry(mover, sameFrameState(before, top)));
                }
        } else {
            const UnmoveSafety safety = unmoveSafety(layout_, placement, mover);
            const SquareSet occupied = occupancy(layout_, placement);
            const int king = placement.square[layout_.kingSlot(side)];
            forEachUnmove(layout_, placement, mover, [&](int man, int from) {
                Placement before = placement;
                before.square[man] = from;
                const int to = placement.square[man];
                if (safety.needsTest(man, to) ? kingAttacked(layout_, before, side)
                                              : attacks(layout_.kind[man], mover, from, king,
                                                        (occupied & ~bit(to)) | bit(from)))
                    return;
                // A two-step move the side to move can answer en passant
                // leads to the position with that right, not to this one.
                if (enPassantPossible_ && layout_.kind[man] == Pawn && std::abs(to - from) == 16 &&
                    canTakeEnPassant(placement, side, (from + to) / 2))
                    return;
                if (framed(placement, man))
                    set.addFramed(entry(mover, stateOf(layout_, before)));
                else
                    set.add(entry(mover, movedState(state, before, man, to, from)));
            });
            set.finish();
        }
        if (!enPassantPossible_) return;
        // The same positions with an en-passant right have the same moves.
        const int count = set.size();
        for (int i = 0; i < count; ++i) {
            const uint64_t before = numberOf(set.begin()[i]);
            Placement beforePlacement;
            placementOf(layout_, before, beforePlacement);
            for (int man = 2; man < layout_.men; ++man) {
                const int at = beforePlacement.square[man];
                if (layout_.colour[man] != side || layout_.kind[man] != Pawn ||
                    rankOf(at) != (side == White ? 3 : 4))
                    continue;
                const int64_t number =
                    enPassantNumber(mover, before, at + (side == White ? -8 : 8));
                if (number >= 0) set.add(entry(mover, static_cast<uint64_t>(number), true));
            }
        }
    }

    // One pass: every position whose code is target hands its value to the
    // positions its predecessors are. Returns how many there were.
    uint64_t pass(uint8_t target, int level) {
        std::atomic<uint64_t> found{0};
        std::atomic<bool> beyond{false};
        const bool wins = isWinCode(target);
        tools::parallelFor(threads_, taskCount(), [&](size_t task, int) {
            if (!hadCode(task, target)) return;
            uint64_t n = 0;
            forEachEntryWith(task, target, [&](uint64_t e) {
                ++n;
                EntrySet before;
                predecessors(e, before);
                // Their bytes lie far apart: ask for all before the first is
                // needed (the counts' atomic changes would wait for each).
                for (uint64_t p : before) {
                    __builtin_prefetch(&valueOf(p));
                    if (wins) __builtin_prefetch(&countOf(p));
                }
                for (uint64_t p : before) {
                    uint8_t& value = valueOf(p);
                    const uint8_t seen = load(value);
                    if (wins) {
                        // One escape fewer; a position left without any loses
                        // after the longest of its losing moves.
                        if (seen != Undecided) continue;
                        const uint8_t left = std::atomic_ref<uint8_t>(countOf(p))
                                                 .fetch_sub(1, std::memory_order_relaxed);
                        if (left == 0)
                            throw std::logic_error(layout_.signature + ": a count below zero");
                        const uint8_t exits = exitsOf(p);
                        if (left == 1 && !(exits & DrawingExit)) {
                            const uint8_t code = lossCode(std::max(level, exits & 0x7F));
                            store(value, code);
                            noteCode(p, code);
                        }
                    } else if (seen == Undecided ||
                               (isWinCode(seen) && codeMoves(seen) > level + 1)) {
                        if (level == LongestLevel)
                            beyond = true;
                        else
                            store(value, winCode(level + 1)), noteCode(p, winCode(level + 1));
                    }
                }
            });
            found += n;
        });
        if (beyond) throw beyondTheScale(layout_);
        return found;
    }

    // The values in the files' scale; the count of legal positions.
    uint64_t finish(SolvedClass& solved) {
        std::vector<std::vector<uint64_t>> beyond(2 * chunks_);
        std::atomic<uint64_t> positions{0};
        tools::parallelFor(threads_, 2 * chunks_, [&](size_t task, int) {
            uint64_t n = 0;
            forEachEntryOf(task, [&](uint64_t e) {
                uint8_t& value = valueOf(e);
                if (countOf(e) == NoPosition) {
                    value = static_cast<uint8_t>(IllegalValue);
                    return;
                }
                ++n;
                const uint8_t code = value;
                if (code == Undecided) {
                    value = static_cast<uint8_t>(DrawValue);
                } else if (isWinCode(code)) {
                    value = static_cast<uint8_t>(winIn(codeMoves(code)));
                } else {
                    if (codeMoves(code) > LongestLoss) beyond[task].push_back(numberOf(e));
                    value = static_cast<uint8_t>(lossAfter(codeMoves(code)));
                }
            });
            positions += n;
        });
        for (int side = 0; side < 2; ++side) {
            for (size_t chunk = 0; chunk < chunks_; ++chunk)
                solved.beyondScale[side].insert(solved.beyondScale[side].end(),
                                                beyond[side * chunks_ + chunk].begin(),
                                                beyond[side * chunks_ + chunk].end());
            count_[side].reset();
            exits_[side].reset();
        }
        if ((!solved.beyondScale[0].empty() || !solved.beyondScale[1].empty()) &&
            layout_.id != KppkpId)
            throw beyondTheScale(layout_);
        return positions;
    }

    const ClassLayout& layout_;
    const int threads_;
    bool enPassantPossible_ = false;
    ExitTable exit_[2][TbKinds + 1][TbKinds + 1];
    uint64_t kingDigit_ = 1;
    uint64_t digitWeight_[MaxMen] = {};
    bool interchangeable_[MaxMen] = {};
    uint64_t chunks_ = 0;
    std::atomic<int> pending_{0};
    uint8_t* value_[2] = {};
    std::unique_ptr<uint8_t[]> count_[2], exits_[2];
    std::vector<std::array<uint64_t, 4>> codesSeen_;  // per task of a pass
    std::vector<uint64_t> epKey_[2];                  // state << 6 | square, ascending
    std::vector<uint8_t> epValue_[2], epCount_[2], epExits_[2];
};

}  // namespace

std::vector<int> exitClasses(int id) {
    const ClassLayout layout = ClassLayout::of(id);
    int32_t counts[2][TbKinds];
    layoutCounts(layout, counts);
    std::vector<int> ids;
    forEachExit(counts, [&](int, int, int, int32_t signedId) {
        const int exitId = std::abs(signedId);
        if (exitId && std::find(ids.begin(), ids.end(), exitId) == ids.end()) ids.push_back(exitId);
    });
    std::sort(ids.begin(), ids.end());
    return ids;
}

uint64_t solvingMemory(int id) {
    const ClassLayout layout = ClassLayout::of(id);
    // Three bytes per state and side while solving, then the files' bytes.
    uint64_t bytes = 6 * layout.statesPerSide;
    for (int side = 0; side < 2; ++side) bytes += tbClasses[id].expectedEntries[side];
    return bytes + (64u << 20);
}

SolvedClass solveClass(int id, ExitTables& exits, int threads) {
    const ClassLayout layout = ClassLayout::of(id);
    ClassSolver solver(layout, exits, threads);
    SolvedClass solved = solver.run();
    solved.layout = layout;
    return solved;
}

TableSolver::TableSolver(std::function<void(const std::string&)> progress, int threads)
    : progress_(std::move(progress)), threads_(threads) {}

const SolvedClass& TableSolver::solve(int id) {
    auto found = solved_.find(id);
    if (found != solved_.end()) return *found->second;
    for (int exitId : exitClasses(id)) solve(exitId);
    auto solved = std::make_unique<SolvedClass>(solveClass(id, *this, threads_));
    if (progress_) {
        char line[160];
        std::snprintf(line, sizeof line, "%s solved: %llu positions, %d passes, %.1f s",
                      solved->layout.signature.c_str(),
                      static_cast<unsigned long long>(solved->figures.positions),
                      solved->figures.passes, solved->figures.seconds);
        progress_(line);
    }
    return *solved_.emplace(id, std::move(solved)).first->second;
}

const std::vector<uint8_t>& TableSolver::table(int id, int side) {
    auto found = files_.find({id, side});
    if (found != files_.end()) return found->second;
    return files_.emplace(std::pair{id, side}, tableBytes(solve(id), side, threads_)).first->second;
}

int8_t TableSolver::valueOf(const Men& men, int sideToMove) {
    int32_t counts[2][TbKinds] = {};
    for (int man = 0; man < men.count; ++man)
        if (men.kind[man] != King) ++counts[men.colour[man]][men.kind[man]];
    const int32_t signedId = tbClassOfMaterial(counts);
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
