#include "table_verify.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "engine_board.h"
#include "position/attack_tables.h"
#include "position/legal_move_count.h"
#include "position/make_move.h"
#include "position/move_generation.h"
#include "table_reading.h"
#include "table_values.h"
#include "tablebase/compressed_table.h"
#include "tablebase/tb_index.h"

namespace tbgen {

namespace {

constexpr PieceType engineKindOf[TbKinds] = {Pawn, Knight, Bishop, Rook, Queen};
constexpr int MaxVerifiedMen = 5;
// A successor whose value no table gives (its file missing, or its entry
// marked as holding no position although the position is legal).
constexpr int32_t NoValue = INT32_MIN + 1;

// The key of a material: two bits per count (White pawns .. queens, then
// Black's); 0 is bare kings.
uint32_t materialKey(const int32_t counts[2][TbKinds]) {
    uint32_t key = 0;
    for (int colour = 0; colour < 2; ++colour)
        for (int kind = 0; kind < TbKinds; ++kind)
            key = key << 2 | static_cast<uint32_t>(counts[colour][kind] & 3);
    return key;
}

// The signed class of every material key (+id: White holds the strong
// side's men), 0 for none.
const std::vector<int16_t>& materialClasses() {
    static const std::vector<int16_t> classes = [] {
        std::vector<int16_t> map(1u << 20, 0);
        for (int id = 1; id <= TbClassCount; ++id) {
            int32_t counts[2][TbKinds];
            signatureCounts(tbClasses[id].signature, counts);
            int32_t exchanged[2][TbKinds];
            for (int kind = 0; kind < TbKinds; ++kind)
                exchanged[0][kind] = counts[1][kind], exchanged[1][kind] = counts[0][kind];
            if (!map[materialKey(exchanged)])
                map[materialKey(exchanged)] = static_cast<int16_t>(-id);
            map[materialKey(counts)] = static_cast<int16_t>(id);
        }
        return map;
    }();
    return classes;
}

struct TableView {
    const uint8_t* bytes = nullptr;
    size_t size = 0;
};

// Tables by class and file side, for the class being checked and every
// class its captures and promotions reach.
using TableViews = std::array<std::array<TableView, 2>, TbClassCount + 1>;

// The men of a class as the check enumerates them: White holds the strong
// side, kings first.
struct ClassMen {
    int count = 0;
    EngineMan man[MaxVerifiedMen];
    bool sameAsPrevious[MaxVerifiedMen] = {};
    bool pawns = false;
};

// The side to move's men come last: they change fastest as the check goes
// through the positions, and they are the low digits of the entries its
// moves lead to, so that neighbouring positions read neighbouring entries.
ClassMen classMen(int id, Colour sideToMove) {
    int32_t counts[2][TbKinds];
    signatureCounts(tbClasses[id].signature, counts);
    ClassMen men;
    men.man[men.count++] = {0, King, White};
    men.man[men.count++] = {0, King, Black};
    for (Colour colour : {opponentOf(sideToMove), sideToMove})
        for (int kind = TbQueen; kind >= TbPawn; --kind)
            for (int n = 0; n < counts[colour][kind]; ++n) {
                men.sameAsPrevious[men.count] = n > 0;
                men.pawns = men.pawns || kind == TbPawn;
                men.man[men.count++] = {0, engineKindOf[kind], colour};
            }
    return men;
}

// One thread's share of the check of one table file.
class Checker {
  public:
    Checker(int id, int side, const ClassMen& men, const TableViews& tables,
            std::vector<uint8_t>& covered, int reportLimit)
        : id_(id),
          side_(side),
          men_(men),
          tables_(tables),
          covered_(covered),
          reportLimit_(reportLimit),
          position_(std::make_unique<Position>(engineTemplatePosition())) {
        moverColour_ = side == StrongToMove ? White : Black;
    }

    // All positions with the side to move's king on moverKing and the other
    // king on otherKing.
    void run(Square moverKing, Square otherKing) {
        placed_ = men_;
        placed_.man[moverColour_ == White ? 0 : 1].square = moverKing;
        placed_.man[moverColour_ == White ? 1 : 0].square = otherKing;
        place(2, bit[moverKing] | bit[otherKing]);
    }

    uint64_t positions = 0, mismatches = 0;
    // [0] entries that are wrong themselves, [1] positions one of whose
    // moves leads to a position the tables give no value; the first
    // reportLimit of each.
    std::vector<std::string> reports[2];

  private:
    void place(int man, SquareSet occupiedSquares) {
        if (man >= placed_.count || man >= MaxVerifiedMen) return check();
        const bool pawn = placed_.man[man].kind == Pawn;
        const Square first = placed_.sameAsPrevious[man] ? placed_.man[man - 1].square + 1 : 0;
        for (Square s = first; s < 64; ++s) {
            if ((occupiedSquares & bit[s]) || (pawn && (rankOf(s) == 0 || rankOf(s) == 7)))
                continue;
            placed_.man[man].square = s;
            place(man + 1, occupiedSquares | bit[s]);
        }
    }

    void report(const std::string& text, int kind = 0) {
        ++mismatches;
        if (static_cast<int>(reports[kind].size()) < reportLimit_) reports[kind].push_back(text);
    }

    void check() {
        Position& position = *position_;
        placeMen(position, std::span<const EngineMan>(placed_.man, placed_.count), moverColour_);
        // The side not to move may not be in check.
        if (attackCounts(position)[moverColour_][position.kingSquare[opponentOf(moverColour_)]])
            return;
        ++positions;
        PieceLists lists[2];
        listsOf(position, lists);
        uint32_t index = 0;
        const int32_t stored = listsScore(lists, moverColour_, &index);
        if (stored == NoValue) {
            report(fenOf(position) + ": no entry for this legal position");
            return;
        }
        std::atomic_ref<uint8_t>(covered_[index]).store(1, std::memory_order_relaxed);
        if (stored == NoPosition) {
            report(fenOf(position) + ": entry " + std::to_string(index) +
                   " says no position, but the position is legal");
            return;
        }
        const int32_t computed = sideToMoveInCheck(position)
                                     ? scoreFromMoves(position)
                                     : scoreFromMovesNotInCheck(position, lists);
        if (computed == NoValue) {
            report(fenOf(position) + ": a position one move away has no value in the tables", 1);
        } else if (computed != stored) {
            report(fenOf(position) + ": entry " + std::to_string(index) + " holds " +
                   describe(stored) + ", its moves give " + describe(computed));
        }
    }

    // The value of the position from its legal moves, each made on the board.
    int32_t scoreFromMoves(Position& position) {
        Move moves[MoveListSlots + 2];
        int32_t count = generateCaptures(position, moves);
        count += generateQuiets(position, moves + count);
        int32_t best = NoPosition;
        for (int32_t i = 0; i < count; ++i) {
            const int32_t score = scoreOfMadeMove(position, moves[i]);
            if (score == NoValue) return NoValue;
            best = std::max(best, score);
        }
        if (best != NoPosition) return best;
        return sideToMoveInCheck(position) ? lossScore(0) : 0;
    }

    // The value a move gives, the move made on the board: NoPosition when it
    // leaves the mover's king attacked.
    int32_t scoreOfMadeMove(Position& position, Move move) {
        if (makeMove(position, move) != 0) return NoValue;
        int32_t score = NoPosition;
        if (!moverLeftInCheck(position)) {
            const int32_t successor = successorScore(position);
            score = successor == NoValue ? NoValue : scoreAfterMove(successor);
        }
        unmakeMove(position);
        return score;
    }

    // The same for a side not in check, faster: as the engine's legal-move
    // counter judges them, a king step is legal when the other side does
    // not attack its square and another move when the piece is not pinned
    // or stays on its pin line; the position a move leads to is looked up
    // from the men lists without making it. A two-step pawn move that an
    // en-passant capture might answer is made (see successorScore).
    int32_t scoreFromMovesNotInCheck(Position& position, const PieceLists lists[2]) {
        const Colour stm = position.sideToMove, opp = opponentOf(stm);
        Pin pins[MaxPins];
        const int32_t pinCount = findPins(position, pins);
        SquareSet pinned = 0;
        for (int32_t i = 0; i < pinCount; ++i) pinned |= bit[pins[i].square];
        const int16_t* attacked = attackCounts(position)[opp];
        const SquareSet opponentPawns = position.byType[Pawn] & position.byColour[opp];
        Move moves[MoveListSlots + 2];
        int32_t count = generateCaptures(position, moves);
        count += generateQuiets(position, moves + count);
        int32_t best = NoPosition;
        for (int32_t i = 0; i < count; ++i) {
            const Move move = moves[i];
            const Square from = moveFrom(move), to = moveTo(move);
            const PieceType kind = movingKind(move);
            if (kind == King) {
                if (attacked[to]) continue;
            } else if (pinned & bit[from]) {
                bool onLine = false;
                for (int32_t p = 0; p < pinCount; ++p)
                    onLine = onLine || (pins[p].square == from && (pins[p].line & bit[to]));
                if (!onLine) continue;
            }
            int32_t successor;
            if (kind == Pawn && (to == position.epSquare ||
                                 ((to - from == 2 || from - to == 2) && opponentPawns))) {
                const int32_t score = scoreOfMadeMove(position, move);
                if (score == NoValue) return NoValue;
                best = std::max(best, score);
                continue;
            }
            PieceLists next[2] = {lists[0], lists[1]};
            moveInLists(next, stm, from, to, kind, movePromotion(move), position.board[to]);
            successor = listsScore(next, opp, nullptr);
            if (successor == NoValue || successor == NoPosition) return NoValue;
            best = std::max(best, scoreAfterMove(successor));
        }
        return best != NoPosition ? best : 0;  // no legal move, not in check: stalemate
    }

    // The value of a position a move led to: from the tables, unless the
    // move was a two-step pawn move that an en-passant capture may answer
    // (the tables hold positions without that right): then from its moves.
    // NoValue when the tables mark the (legal) position as none.
    int32_t successorScore(Position& position) {
        if (position.epSquare != NoSquare && enPassantPossible(position))
            return scoreFromMoves(position);
        PieceLists lists[2];
        if (!listsOf(position, lists)) return NoValue;
        const int32_t score = listsScore(lists, position.sideToMove, nullptr);
        return score == NoPosition ? NoValue : score;
    }

    bool enPassantPossible(Position& position) {
        Move moves[MoveListSlots + 2];
        const int32_t count = generateCaptures(position, moves);
        for (int32_t i = 0; i < count; ++i)
            if (movingKind(moves[i]) == Pawn && moveTo(moves[i]) == position.epSquare &&
                leavesOwnKingSafe(position, moves[i]))
                return true;
        return false;
    }

    // The men of the board as the index family takes them; false when a
    // side has more than three of a kind.
    static bool listsOf(const Position& position, PieceLists lists[2]) {
        for (Colour colour = White; colour <= Black; ++colour) {
            lists[colour] = PieceLists{};
            for (int kind = 0; kind < TbKinds; ++kind) {
                int32_t n = 0;
                for (SquareSet set =
                         position.byType[engineKindOf[kind]] & position.byColour[colour];
                     set; ++n) {
                    if (n == 3) return false;
                    lists[colour].square[kind][n] = tbSquare(popLowestSquare(set));
                }
                lists[colour].count[kind] = n;
            }
            lists[colour].king = tbSquare(position.kingSquare[colour]);
        }
        return true;
    }

    // The lists after a move of the colour from `from` to `to` (engine
    // squares) by a man of the kind, promoting or not, taking the kind that
    // stood on `to` or nothing.
    static void moveInLists(PieceLists lists[2], Colour colour, Square from, Square to,
                            PieceType kind, PieceType promotion, PieceType taken) {
        const int32_t tbFrom = tbSquare(from), tbTo = tbSquare(to);
        if (taken != Empty) removeMan(lists[opponentOf(colour)], tbKindOf(taken), tbTo);
        if (kind == King) {
            lists[colour].king = tbTo;
        } else if (promotion != Empty) {
            removeMan(lists[colour], TbPawn, tbFrom);
            PieceLists& own = lists[colour];
            const int32_t promoted = tbKindOf(promotion);
            own.square[promoted][own.count[promoted]++] = tbTo;
        } else {
            PieceLists& own = lists[colour];
            const int32_t k = tbKindOf(kind);
            for (int32_t n = 0; n < own.count[k]; ++n)
                if (own.square[k][n] == tbFrom) own.square[k][n] = tbTo;
        }
    }

    static void removeMan(PieceLists& lists, int32_t kind, int32_t square) {
        for (int32_t n = 0; n < lists.count[kind]; ++n)
            if (lists.square[kind][n] == square) {
                lists.square[kind][n] = lists.square[kind][--lists.count[kind]];
                return;
            }
    }

    static int32_t tbKindOf(PieceType kind) {
        switch (kind) {
            case Pawn:
                return TbPawn;
            case Knight:
                return TbKnight;
            case Bishop:
                return TbBishop;
            case Rook:
                return TbRook;
            default:
                return TbQueen;
        }
    }

    // The table value of the men with the side to move, found as the
    // engine's probe finds it.
    int32_t listsScore(const PieceLists lists[2], Colour sideToMove, uint32_t* indexOut) {
        int32_t counts[2][TbKinds];
        for (int colour = 0; colour < 2; ++colour)
            for (int kind = 0; kind < TbKinds; ++kind) {
                counts[colour][kind] = lists[colour].count[kind];
                if (counts[colour][kind] > 3) return NoValue;
            }
        const uint32_t key = materialKey(counts);
        if (key == 0) return 0;  // bare kings
        const int signedId = materialClasses_[key];
        if (signedId == 0) return NoValue;
        const bool invert = signedId < 0;
        const int id = invert ? -signedId : signedId;
        const Colour strong = invert ? Black : White;
        const int side = sideToMove == strong ? StrongToMove : WeakToMove;
        const int fileSide = (tbClasses[id].flags & OneFile) ? StrongToMove : side;
        const TableView& table = tables_[id][fileSide];
        const uint32_t index = tbIndex(id, side, lists[strong], lists[1 - strong], invert);
        if (!table.bytes || index >= table.size) return NoValue;
        if (indexOut) *indexOut = index;
        return entryScore(id, fileSide, index, static_cast<int8_t>(table.bytes[index]));
    }

    int id_, side_;
    const ClassMen& men_;
    ClassMen placed_;
    const TableViews& tables_;
    std::vector<uint8_t>& covered_;
    int reportLimit_;
    std::unique_ptr<Position> position_;
    Colour moverColour_;
    const int16_t* materialClasses_ = materialClasses().data();

  public:
    static std::string describe(int32_t score) {
        if (score == NoPosition) return "no position";
        if (score == 0) return "a draw";
        return (isWinScore(score) ? "a win in " : "a loss after ") +
               std::to_string(scoreMoves(score)) + " moves";
    }
};

// Runs work(n) for n = 0 .. count - 1 on the threads, each thread taking the
// next n when it is done with one.
template <typename Work>
void onThreads(int threads, size_t count, Work&& work) {
    std::atomic<size_t> next{0};
    auto worker = [&](int thread) {
        for (size_t n; (n = next.fetch_add(1)) < count;) work(thread, n);
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(worker, t);
    worker(0);
    for (std::thread& thread : pool) thread.join();
}

}  // namespace

struct TableVerifier::Loaded {
    TableRead side[2];
    uint64_t lastUse = 0;
    uint64_t bytes() const { return side[0].entries.size() + side[1].entries.size(); }
};

TableVerifier::TableVerifier(std::string directory, VerifyOptions options)
    : directory_(std::move(directory)), options_(options) {
    options_.threads = std::max(1, options_.threads);
    engineTemplatePosition();
    buildIndexTables();
    materialClasses();
    tableChecksum(nullptr, 0);  // builds the checksum table before threads read files
}

TableVerifier::~TableVerifier() = default;

bool TableVerifier::load(const std::vector<int>& ids, std::string& problem) {
    ++useCount_;
    std::vector<int> missing;
    for (int id : ids) {
        if (loaded_.count(id))
            loaded_[id]->lastUse = useCount_;
        else
            missing.push_back(id);
    }
    // Tables not needed now go, least recently used first, until what is
    // kept stays within the budget.
    uint64_t kept = 0;
    for (const auto& [id, tables] : loaded_) kept += tables->bytes();
    while (kept > options_.keepBytes) {
        auto oldest = loaded_.end();
        for (auto it = loaded_.begin(); it != loaded_.end(); ++it)
            if (it->second->lastUse != useCount_ &&
                (oldest == loaded_.end() || it->second->lastUse < oldest->second->lastUse))
                oldest = it;
        if (oldest == loaded_.end()) break;
        kept -= oldest->second->bytes();
        loaded_.erase(oldest);
    }
    std::vector<std::unique_ptr<Loaded>> read(missing.size());
    for (auto& tables : read) tables = std::make_unique<Loaded>();
    onThreads(options_.threads, missing.size() * 2, [&](int, size_t n) {
        const int id = missing[n / 2], side = static_cast<int>(n % 2);
        if (side == WeakToMove && (tbClasses[id].flags & OneFile)) return;
        read[n / 2]->side[side] = readTable(directory_, id, side);
    });
    for (size_t n = 0; n < missing.size(); ++n) {
        const int id = missing[n];
        for (int side : {StrongToMove, WeakToMove}) {
            if (side == WeakToMove && (tbClasses[id].flags & OneFile)) continue;
            const TableRead& table = read[n]->side[side];
            const std::string name = tableFileNames(id, side)[0];
            if (table.path.empty()) {
                problem = name + ": no file in " + directory_;
                return false;
            }
            if (!table.error.empty()) {
                problem = table.path + ": " + table.error;
                return false;
            }
        }
        read[n]->lastUse = useCount_;
        loaded_[id] = std::move(read[n]);
    }
    return true;
}

ClassVerdict TableVerifier::verify(int id) {
    const auto start = std::chrono::steady_clock::now();
    ClassVerdict verdict;
    verdict.id = id;
    if (tbClassMen(id) > MaxVerifiedMen) {
        verdict.problem = std::string(tbClasses[id].signature) + ": more men than this check takes";
        return verdict;
    }
    std::vector<int> needed = classesReachedFrom(id);
    needed.push_back(id);
    if (!load(needed, verdict.problem)) return verdict;
    auto tables = std::make_unique<TableViews>();
    for (int n : needed)
        for (int side : {0, 1}) {
            const std::vector<uint8_t>& bytes = loaded_[n]->side[side].entries;
            (*tables)[n][side] = {bytes.empty() ? nullptr : bytes.data(), bytes.size()};
        }

    const bool oneFile = tbClasses[id].flags & OneFile;
    std::vector<std::string> reports[2];
    for (int side : {StrongToMove, WeakToMove}) {
        if (side == WeakToMove && oneFile) break;
        const ClassMen men = classMen(id, side == StrongToMove ? White : Black);
        const std::vector<uint8_t>& table = loaded_[id]->side[side].entries;
        std::vector<uint8_t> covered(table.size(), 0);
        // The side to move's king in the part of the board the index family
        // keeps (files a to d; without pawns also ranks 1 to 4 on or below
        // the a1-h8 diagonal), the other king anywhere apart from it, except
        // above the diagonal when the first king stands on it: the index
        // family takes those positions reflected in the diagonal, which are
        // checked as they are.
        std::vector<std::pair<Square, Square>> kings;
        for (Square mover = 0; mover < 64; ++mover) {
            const int32_t file = fileOf(mover), rank = rankOf(mover);
            if (file > 3 || (!men.pawns && (rank > 3 || rank > file))) continue;
            for (Square other = 0; other < 64; ++other)
                if (other != mover && !(kingAttack[mover] & bit[other]) &&
                    (men.pawns || file != rank || rankOf(other) <= fileOf(other)))
                    kings.emplace_back(mover, other);
        }
        std::vector<std::unique_ptr<Checker>> checkers(static_cast<size_t>(options_.threads));
        for (auto& checker : checkers)
            checker =
                std::make_unique<Checker>(id, side, men, *tables, covered, options_.reportLimit);
        onThreads(options_.threads, kings.size(), [&](int thread, size_t n) {
            checkers[static_cast<size_t>(thread)]->run(kings[n].first, kings[n].second);
        });
        for (const auto& checker : checkers) {
            verdict.positions += checker->positions;
            verdict.mismatches += checker->mismatches;
            for (int kind : {0, 1})
                reports[kind].insert(reports[kind].end(), checker->reports[kind].begin(),
                                     checker->reports[kind].end());
        }
        // Entries no legal position has must say so.
        const std::string name = tableFileNames(id, side)[0];
        for (size_t index = 0; index < table.size(); ++index)
            if (!covered[index] && table[index] != 127) {
                ++verdict.mismatches;
                reports[0].push_back(
                    name + " entry " + std::to_string(index) + " holds " +
                    Checker::describe(entryScore(id, side, static_cast<uint32_t>(index),
                                                 static_cast<int8_t>(table[index]))) +
                    ", but no legal position has this entry");
            }
    }
    // The wrong entries first, then the positions they leave without a value.
    for (std::vector<std::string>& kind : reports) {
        std::sort(kind.begin(), kind.end());
        verdict.reports.insert(verdict.reports.end(), kind.begin(), kind.end());
    }
    if (verdict.reports.size() > static_cast<size_t>(options_.reportLimit))
        verdict.reports.resize(static_cast<size_t>(options_.reportLimit));
    verdict.summary =
        summarizeClass(id, loaded_[id]->side[0].entries, loaded_[id]->side[1].entries);
    verdict.checked = true;
    verdict.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return verdict;
}

std::vector<int> classesInDirectory(const std::string& directory) {
    std::vector<int> ids;
    for (int id = 1; id <= TbClassCount; ++id) {
        bool present = false;
        for (int side : {StrongToMove, WeakToMove})
            for (const std::string& name : tableFileNames(id, side))
                present =
                    present || std::filesystem::exists(std::filesystem::path(directory) / name);
        if (present) ids.push_back(id);
    }
    std::stable_sort(ids.begin(), ids.end(),
                     [](int a, int b) { return tbClassMen(a) < tbClassMen(b); });
    return ids;
}

std::vector<int> classesReachedFrom(int id) {
    int32_t counts[2][TbKinds];
    signatureCounts(tbClasses[id].signature, counts);
    std::vector<int> reached;
    auto add = [&](const int32_t after[2][TbKinds]) {
        const int signedId = materialClasses()[materialKey(after)];
        const int target = signedId < 0 ? -signedId : signedId;
        if (target && std::find(reached.begin(), reached.end(), target) == reached.end())
            reached.push_back(target);
    };
    for (int colour = 0; colour < 2; ++colour)
        for (int kind = 0; kind < TbKinds; ++kind) {
            if (!counts[colour][kind]) continue;
            int32_t after[2][TbKinds];
            std::copy(&counts[0][0], &counts[0][0] + 2 * TbKinds, &after[0][0]);
            // A capture of this man by the other side.
            --after[colour][kind];
            add(after);
            ++after[colour][kind];
            if (kind != TbPawn) continue;
            // This side's pawn promotes, taking nothing or a man of the
            // other side.
            for (int promoted = TbKnight; promoted <= TbQueen; ++promoted) {
                --after[colour][TbPawn], ++after[colour][promoted];
                add(after);
                for (int taken = TbKnight; taken <= TbQueen; ++taken) {
                    if (!after[1 - colour][taken]) continue;
                    --after[1 - colour][taken];
                    add(after);
                    ++after[1 - colour][taken];
                }
                ++after[colour][TbPawn], --after[colour][promoted];
            }
        }
    return reached;
}

}  // namespace tbgen
