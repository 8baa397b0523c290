// Perft: counting the leaves of the move tree to a fixed depth, with bulk
// counting at the last ply, by the legal-move list and by the staged
// generators the search uses, and the engine's "perft" command-line mode
// built on them.
#include "position/perft.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "position/attack_tables.h"
#include "position/legal_move_count.h"
#include "position/make_move.h"
#include "position/move_generation.h"
#include "position/setup.h"

uint64_t perftLegal(Position& position, int32_t depth) {
    if (depth <= 0) return 1;
    Move moves[MoveListSlots + 2];
    const int32_t count = legalMoves(position, moves);
    if (depth == 1) return static_cast<uint64_t>(count);
    uint64_t leaves = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (makeMove(position, moves[i]) != 0) continue;
        leaves += perftLegal(position, depth - 1);
        unmakeMove(position);
    }
    return leaves;
}

namespace {

// The sum of countBelow() over the legal moves of the position, as the search
// finds them: every pseudo-legal move made, those that leave the mover's
// king attacked rejected.
template <typename CountBelow>
uint64_t sumOverLegalMoves(Position& position, CountBelow countBelow) {
    Move moves[MoveListSlots + 2];
    const int32_t count = generatePseudoLegalMoves(position, moves);
    uint64_t leaves = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (makeMove(position, moves[i]) != 0) continue;
        if (!moverLeftInCheck(position)) leaves += countBelow();
        unmakeMove(position);
    }
    return leaves;
}

}  // namespace

uint64_t perftStaged(Position& position, int32_t depth) {
    if (depth <= 0) return 1;
    return sumOverLegalMoves(position, [&] { return perftStaged(position, depth - 1); });
}

uint64_t perftBulk(Position& position, int32_t depth) {
    if (depth <= 0) return 1;
    if (depth == 1) return static_cast<uint64_t>(countLegalMoves(position));
    return sumOverLegalMoves(position, [&] { return perftBulk(position, depth - 1); });
}

namespace {

// Coordinate text of a move: from, to and a promotion letter (e7e8q).
std::string coordinateText(Move move) {
    static constexpr char PromotionLetter[8] = {0, 0, 'r', 'n', 'b', 'q', 0, 0};
    std::string text;
    for (Square s : {moveFrom(move), moveTo(move)}) {
        text += static_cast<char>('a' + fileOf(s));
        text += static_cast<char>('1' + rankOf(s));
    }
    if (movePromotion(move) != Empty) text += PromotionLetter[movePromotion(move)];
    return text;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
uint64_t perSecond(uint64_t nodes, double seconds) {
    return seconds > 0 ? static_cast<uint64_t>(static_cast<double>(nodes) / seconds) : 0;
}

// A plain small number (at most four digits, so it always converts).
bool allDigits(const char* text) {
    if (!*text || std::strlen(text) > 4) return false;
    for (const char* c = text; *c; ++c)
        if (*c < '0' || *c > '9') return false;
    return true;
}

// The position perft works on (static: the record is large).
Position& perftPosition() {
    static Position position;
    return position;
}

int runDivide(int32_t depth, const std::string& fen) {
    Position& position = perftPosition();
    if (setupFromFenLine(position, fen.c_str()) != 0) {
        std::printf("perft: not a playable position: %s\n", fen.c_str());
        return 1;
    }
    if (depth == 0) {
        // The tree of depth 0 is the position itself: one node, no moves.
        std::printf("Moves: 0\nNodes: 1\nNodes per second: 0\n");
        std::fflush(stdout);
        return 0;
    }
    Move moves[MoveListSlots + 2];
    const int32_t count = legalMoves(position, moves);
    const auto start = std::chrono::steady_clock::now();
    uint64_t total = 0;
    for (int32_t i = 0; i < count; ++i) {
        uint64_t leaves = 1;
        if (depth > 1) {
            makeMove(position, moves[i]);
            leaves = perftBulk(position, depth - 1);
            unmakeMove(position);
        }
        std::printf("%s %llu\n", coordinateText(moves[i]).c_str(),
                    static_cast<unsigned long long>(leaves));
        total += leaves;
    }
    const double seconds = secondsSince(start);
    // The staged generators one ply less deep, against the bulk count there.
    const uint64_t staged = perftStaged(position, depth - 1);
    const uint64_t stagedCheck = perftBulk(position, depth - 1);
    std::printf("Moves: %d\nNodes: %llu\nNodes per second: %llu\n", count,
                static_cast<unsigned long long>(total),
                static_cast<unsigned long long>(perSecond(total, seconds)));
    if (staged != stagedCheck) {
        std::printf("Staged generation counts %llu at depth %d, bulk counting %llu\n",
                    static_cast<unsigned long long>(staged), depth - 1,
                    static_cast<unsigned long long>(stagedCheck));
        return 1;
    }
    std::fflush(stdout);
    return 0;
}

// One EPD line: the FEN before the first ';' and its ";Dn count" fields.
struct EpdCase {
    std::string fen;
    int32_t depth = 0;  // deepest field within the depth limit, 0 when none
    uint64_t expected = 0;
    bool hasShallower = false;  // a field for depth - 1 (the staged check's depth)
    uint64_t shallower = 0;
};

bool parseEpdLine(const std::string& line, int32_t maxDepth, EpdCase& result) {
    const size_t semicolon = line.find(';');
    result.fen = line.substr(0, semicolon);
    while (!result.fen.empty() && (result.fen.back() == ' ' || result.fen.back() == '\r'))
        result.fen.pop_back();
    if (result.fen.empty()) return false;
    std::vector<std::pair<int32_t, uint64_t>> counts;
    for (size_t at = semicolon; at != std::string::npos; at = line.find(';', at + 1)) {
        const char* field = line.c_str() + at + 1;
        while (*field == ' ') ++field;
        if (*field != 'D') continue;
        char* end = nullptr;
        const long depth = std::strtol(field + 1, &end, 10);
        if (end == field + 1 || depth < 1 || depth > maxDepth) continue;
        counts.emplace_back(static_cast<int32_t>(depth), std::strtoull(end, nullptr, 10));
        if (depth > result.depth) {
            result.depth = static_cast<int32_t>(depth);
            result.expected = counts.back().second;
        }
    }
    for (const auto& [depth, count] : counts) {
        if (depth == result.depth - 1) {
            result.hasShallower = true;
            result.shallower = count;
        }
    }
    return true;
}

int runSuite(const char* path, int32_t maxDepth) {
    std::ifstream file(path);
    if (!file) {
        std::printf("perft: cannot open %s\n", path);
        return 1;
    }
    Position& position = perftPosition();
    int32_t passed = 0, failed = 0;
    uint64_t allNodes = 0;
    double allSeconds = 0;
    std::string line;
    while (std::getline(file, line)) {
        while (!line.empty() && line.back() == '\r') line.pop_back();
        EpdCase epd;
        if (!parseEpdLine(line, maxDepth, epd)) continue;
        if (epd.depth == 0) continue;
        if (setupFromFenLine(position, epd.fen.c_str()) != 0) {
            std::printf("%s; not a playable position; FAILED\n", epd.fen.c_str());
            ++failed;
            continue;
        }
        const auto start = std::chrono::steady_clock::now();
        const uint64_t found = perftBulk(position, epd.depth);
        const double seconds = secondsSince(start);
        // The staged generators check one ply less deep, against the file's
        // count for that depth or, without one, the bulk count there.
        const int32_t stagedDepth = epd.depth - 1;
        const uint64_t staged = perftStaged(position, stagedDepth);
        const uint64_t stagedExpected =
            epd.hasShallower ? epd.shallower : perftBulk(position, stagedDepth);
        const bool ok = found == epd.expected && staged == stagedExpected;
        allNodes += found;
        allSeconds += seconds;
        std::printf(
            "%s; depth %d; expected %llu; found %llu; staged at depth %d %llu; %llu nodes/s; %s\n",
            epd.fen.c_str(), epd.depth, static_cast<unsigned long long>(epd.expected),
            static_cast<unsigned long long>(found), stagedDepth,
            static_cast<unsigned long long>(staged),
            static_cast<unsigned long long>(perSecond(found, seconds)), ok ? "passed" : "FAILED");
        std::fflush(stdout);
        ++(ok ? passed : failed);
    }
    std::printf("Total: %llu nodes in %.2f s, %llu nodes/s\n",
                static_cast<unsigned long long>(allNodes), allSeconds,
                static_cast<unsigned long long>(perSecond(allNodes, allSeconds)));
    std::printf("%d passed, %d failed\n", passed, failed);
    if (passed + failed == 0) std::printf("perft: no position with a count to check in %s\n", path);
    std::fflush(stdout);
    // A file that checked nothing is no success.
    return failed == 0 && passed > 0 ? 0 : 1;
}

}  // namespace

int runPerftMode(int argc, char* argv[]) {
    if (argc < 3) {
        std::printf("usage: %s perft FILE [MAXDEPTH] | %s perft DEPTH FEN\n", argv[0], argv[0]);
        return 2;
    }
    buildAttackTables();
    if (allDigits(argv[2])) {
        if (argc < 4) {
            std::printf("perft: a FEN must follow the depth\n");
            return 2;
        }
        std::string fen;
        for (int i = 3; i < argc; ++i) fen += std::string(i > 3 ? " " : "") + argv[i];
        return runDivide(static_cast<int32_t>(std::atoi(argv[2])), fen);
    }
    int32_t maxDepth = 1000;
    if (argc >= 4) {
        if (!allDigits(argv[3])) {
            std::printf("perft: MAXDEPTH must be a number\n");
            return 2;
        }
        maxDepth = static_cast<int32_t>(std::atoi(argv[3]));
    }
    return runSuite(argv[2], maxDepth);
}
