// Shared helpers of the evaluation tests: setting up positions from FEN lines,
// mirroring a FEN line (colours and ranks exchanged) and naming table cases.
#pragma once

#include <gtest/gtest.h>

#include <string>

struct Position;

// Sets up the FEN line in one of two test positions (slot 0 or 1) and returns
// it; fails the current test when the FEN is refused. The attack tables are
// built before the first test runs.
Position& positionFromFen(const std::string& fen, int slot = 0);

// The colour mirror of a FEN line: ranks in reverse order with the case of
// every piece swapped, the other side to move, the castling rights of the
// other colour and the en-passant square on the mirrored rank.
std::string mirrorFen(const std::string& fen);

// Names a parameterised case after the `name` field of its table row.
struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& row) const {
        return row.param.name;
    }
};
