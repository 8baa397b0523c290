// Shared helpers of the position tests: tables built once, positions from
// FEN text, moves from coordinate text, the perft suite's positions and a
// walk over the legal-move tree below a position.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "position/attack_tables.h"
#include "position/make_move.h"
#include "position/move_generation.h"
#include "position/position.h"
#include "position/setup.h"
#include "position/types.h"

inline void buildTablesOnce() {
    static bool built = false;
    if (!built) {
        buildAttackTables();
        built = true;
    }
}

inline Square sq(const char* text) {
    return (text[0] - 'a') * 8 + (text[1] - '1');
}

inline SquareSet squares(std::initializer_list<const char*> names) {
    SquareSet set = 0;
    for (const char* name : names) set |= SquareSet{1} << sq(name);
    return set;
}

// A move from coordinate text (e2e4, e7e8q) with the moving kind read from
// the board.
inline Move moveFromText(const Position& position, const std::string& text) {
    PieceType promotion = Empty;
    if (text.size() > 4) {
        switch (text[4]) {
            case 'q':
                promotion = Queen;
                break;
            case 'r':
                promotion = Rook;
                break;
            case 'n':
                promotion = Knight;
                break;
            case 'b':
                promotion = Bishop;
                break;
        }
    }
    Square from = sq(text.c_str()), to = sq(text.c_str() + 2);
    return makeMoveValue(from, to, position.board[from], promotion);
}

// The position records are large: the tests share two static ones.
inline Position& firstPosition() {
    static Position position;
    return position;
}
inline Position& secondPosition() {
    static Position position;
    return position;
}

class PositionTest : public ::testing::Test {
  protected:
    void SetUp() override { buildTablesOnce(); }
    Position& position = firstPosition();
    void setUp(const char* fen) { ASSERT_EQ(setupFromFenLine(position, fen), 0) << fen; }
};

// The FEN text of every position of the perft suite.
inline std::vector<std::string> perftSuiteFens() {
    std::vector<std::string> fens;
    std::ifstream file(std::string(TEST_DATA_DIR) + "/perft.epd");
    for (std::string line; std::getline(file, line);) {
        if (!line.empty()) fens.push_back(line.substr(0, line.find(';')));
    }
    return fens;
}

// Calls check at every node of the legal-move tree depth plies deep below
// the position (the position itself first) and sums what it returns; goes
// no further once a test has failed.
template <typename Check>
int64_t sumOverTree(Position& position, int32_t depth, const Check& check) {
    int64_t sum = check(position);
    if (depth == 0 || ::testing::Test::HasFailure()) return sum;
    Move moves[MoveListSlots + 2];
    const int32_t count = legalMoves(position, moves);
    for (int32_t i = 0; i < count && !::testing::Test::HasFailure(); ++i) {
        makeMove(position, moves[i]);
        sum += sumOverTree(position, depth - 1, check);
        unmakeMove(position);
    }
    return sum;
}
