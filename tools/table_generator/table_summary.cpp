/*
 * Tallies the bytes of a class's tables into figures per side to move, then renders them as text
 * and stores that text on disk. Each byte is decoded by entryScore, so the counts rest on the same
 * scores the verifier compares. writeSummaryFile formats the summary itself, so a caller only
 * needs the result of summarizeClass.
 */
#include "table_summary.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "table_values.h"
#include "tablebase/tb_classes.h"

namespace tbgen {

SideSummary summarizeSide(int id, int side, std::span<const uint8_t> table) {
    SideSummary summary;
    summary.entries = table.size();
    for (size_t index = 0; index < table.size(); ++index) {
        // The byte is taken as signed before decoding: 255 becomes -1, a loss after 125 moves.
        const int32_t score =
            entryScore(id, side, static_cast<uint32_t>(index), static_cast<int8_t>(table[index]));
        // Skipped entries still count in entries, so wins, draws and losses add up to positions.
        if (score == NoPosition) continue;
        ++summary.positions;
        if (isWinScore(score)) {
            ++summary.wins;
            summary.longestWin = std::max(summary.longestWin, scoreMoves(score));
        } else if (isLossScore(score)) {
            ++summary.losses;
            summary.longestLoss = std::max(summary.longestLoss, scoreMoves(score));
        } else {
            ++summary.draws;
        }
    }
    return summary;
}

ClassSummary summarizeClass(int id, std::span<const uint8_t> strongToMove,
                            std::span<const uint8_t> weakToMove) {
    ClassSummary summary;
    summary.id = id;
    summary.side[0] = summarizeSide(id, 0, strongToMove);
    summary.side[1] =
        (tbClasses[id].flags & OneFile) ? summary.side[0] : summarizeSide(id, 1, weakToMove);
    return summary;
}

std::string formatSummary(const ClassSummary& summary) {
    std::string text;
    for (int side = 0; side < 2; ++side) {
        const SideSummary& s = summary.side[side];
        char line[320];
        // A win in n moves ends on the winner's own move, hence 2n - 1 plies (10 moves, 19 plies),
        // while a loss after n takes 2n. Without a win the conditional prints 0 instead of -1.
        std::snprintf(line, sizeof line,
                      "%s %s to move: %llu entries, %llu positions, %llu wins, %llu draws, %llu "
                      "losses, longest win %d moves (%d plies), longest loss %d moves (%d plies)\n",
                      tbClasses[summary.id].signature, side == 0 ? "white" : "black",
                      static_cast<unsigned long long>(s.entries),
                      static_cast<unsigned long long>(s.positions),
                      static_cast<unsigned long long>(s.wins),
                      static_cast<unsigned long long>(s.draws),
                      static_cast<unsigned long long>(s.losses), s.longestWin,
                      s.longestWin ? 2 * s.longestWin - 1 : 0, s.longestLoss, 2 * s.longestLoss);
        text += line;
    }
    return text;
}

std::string summaryFileName(int id) {
    return std::string(tbClasses[id].signature) + ".txt";
}

bool writeSummaryFile(const std::string& directory, const ClassSummary& summary) {
    const std::filesystem::path path =
        std::filesystem::path(directory) / summaryFileName(summary.id);
    std::filesystem::path temporary = path;
    // Staying in the same directory lets the rename below work within one file system.
    temporary += ".part";
    const std::string text = formatSummary(summary);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Closing flushes buffered text, so a late write error shows in the stream state tested
        // next.
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    return !error;
}

}  // namespace tbgen
