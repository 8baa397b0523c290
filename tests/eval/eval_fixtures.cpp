// Helpers of the evaluation tests: FEN set-up and FEN mirroring.
#include "eval_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <sstream>
#include <vector>

#include "position/attack_tables.h"
#include "position/position.h"
#include "position/setup.h"

namespace {

// Builds the start-up tables once for the whole test program.
class StartupTables : public ::testing::Environment {
  public:
    void SetUp() override { buildAttackTables(); }
};
// Registered during static initialisation, before main runs the tests. GoogleTest takes ownership
// of the object, so it must not be deleted here.
const auto* const startupTables = ::testing::AddGlobalTestEnvironment(new StartupTables);

std::vector<std::string> splitFields(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> fields;
    for (std::string field; in >> field;) fields.push_back(field);
    return fields;
}

// Digits and '-' have no case and pass through unchanged. The cast matters because the cctype
// functions are undefined for negative char values.
std::string swapCase(std::string text) {
    for (char& c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        c = static_cast<char>(std::isupper(u) ? std::tolower(u) : std::toupper(u));
    }
    return text;
}

}  // namespace

// The returned reference stays valid, but the next call with the same slot overwrites its
// position; comparing two positions takes both slots. A refused FEN fails the test without
// stopping it, so the caller still gets the record.
Position& positionFromFen(const std::string& fen, int slot) {
    // Positions are large records: keep them off the stack, one per slot.
    static std::unique_ptr<Position> positions[2] = {std::make_unique<Position>(),
                                                     std::make_unique<Position>()};
    Position& position = *positions[slot];
    EXPECT_EQ(0, setupFromFenLine(position, fen.c_str())) << "refused FEN: " << fen;
    return position;
}

// Works on the text alone and mirrors only the fields present, so a shortened FEN stays shortened.
// Files keep their order within each rank.
std::string mirrorFen(const std::string& fen) {
    std::vector<std::string> fields = splitFields(fen);
    if (fields.empty()) return fen;

    std::vector<std::string> ranks;
    std::istringstream placement(fields[0]);
    for (std::string rank; std::getline(placement, rank, '/');) ranks.push_back(swapCase(rank));
    std::reverse(ranks.begin(), ranks.end());
    std::string mirrored;
    for (const std::string& rank : ranks) {
        if (!mirrored.empty()) mirrored += '/';
        mirrored += rank;
    }

    if (fields.size() > 1) mirrored += fields[1] == "w" ? " b" : " w";
    if (fields.size() > 2) {
        std::string castling;
        if (fields[2] == "-") {
            castling = "-";
        } else {
            // Keep the usual order KQkq after swapping the colours.
            const std::string swapped = swapCase(fields[2]);
            // "Kq" swaps to "kQ" and is written as "Qk".
            for (char right : std::string("KQkq")) {
                if (swapped.find(right) != std::string::npos) castling += right;
            }
        }
        mirrored += " " + castling;
    }
    if (fields.size() > 3) {
        std::string ep = fields[3];
        // Reflects the rank digit: e3 gives '1' + ('8' - '3') = '6', so e6. A "-" has length 1 and
        // is kept.
        if (ep.size() == 2) ep[1] = static_cast<char>('1' + ('8' - ep[1]));
        mirrored += " " + ep;
    }
    // The move counters do not depend on colour and are copied as they are.
    for (size_t i = 4; i < fields.size(); ++i) mirrored += " " + fields[i];
    return mirrored;
}
