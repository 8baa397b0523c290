// The figures of a class's tables that users compare with published
// tablebase statistics: per side to move the entries, the legal positions
// among them, wins, draws and losses, and the longest win and loss. Printed
// by the tools and kept beside the tables as CLASS.txt, a name the engine
// never looks for.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tbgen {

struct SideSummary {
    uint64_t entries = 0;
    uint64_t positions = 0;  // entries that hold a legal position
    uint64_t wins = 0, draws = 0, losses = 0;
    int longestWin = 0;   // moves, 0 when there is no win
    int longestLoss = 0;  // moves until mated, 0 when every loss is a mate now
};

struct ClassSummary {
    int id = 0;
    // [0] the strong side (White in the signature) to move, [1] the other.
    // Where one file serves both sides, both hold its figures.
    SideSummary side[2];
};

// The figures of the table bytes of class id for the side to move.
SideSummary summarizeSide(int id, int side, std::span<const uint8_t> table);

// Both sides; weakToMove is not read for a class whose one file serves both.
ClassSummary summarizeClass(int id, std::span<const uint8_t> strongToMove,
                            std::span<const uint8_t> weakToMove);

// Two lines of text, one per side to move, for example
//   kqk white to move: 25629 entries, 24741 positions, 24741 wins, 0 draws,
//   0 losses, longest win 10 moves (19 plies), longest loss 0 moves (0 plies)
// (each on one line).
std::string formatSummary(const ClassSummary& summary);

// "kqk.txt".
std::string summaryFileName(int id);

// Writes formatSummary into directory/summaryFileName, under a temporary
// name renamed when complete; false when it cannot be written.
bool writeSummaryFile(const std::string& directory, const ClassSummary& summary);

}  // namespace tbgen
