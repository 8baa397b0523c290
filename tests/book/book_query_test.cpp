// "bk" over pipes: the book moves of the game position with their weights
// and the chance the book's draw gives each, as a text block (lines that
// begin with a blank, then an empty line).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "book_fixture.h"
#include "engine_session.h"
#include "learn_file_image.h"
#include "position/move_generation.h"

namespace {

using BookQuery = BookTest;

struct BookValue {
    std::vector<std::string> moves;  // from the start
    int16_t value;
};

void writeBook(const ScratchDirectory& directory, const std::vector<BookValue>& values) {
    LearnFileImage image;
    for (const auto& [moves, value] : values) {
        const auto reached = BookTest::reachedBy(moves);
        image.put(reached.side, reached.key & (LearnFileImage::Slots - 1), reached.key, value);
    }
    ASSERT_TRUE(image.write(directory.path() + "/tw-C10.3.bin"));
}

// The chance in whole percent that the draw picks each weight: for every
// outcome r of 0..32767, x = total * r / 32767 walks the weights in order
// and the first that brings it below 0 is picked (else the last positive).
std::vector<int> chances(const std::vector<int>& weights) {
    int total = 0;
    for (int w : weights) total += w;
    std::vector<int> hits(weights.size(), 0);
    for (int64_t r = 0; r < 32768; ++r) {
        int64_t x = total * r / 32767;
        int picked = -1, lastPositive = -1;
        for (std::size_t i = 0; i < weights.size() && picked < 0; ++i) {
            x -= weights[i];
            if (x < 0) picked = static_cast<int>(i);
            if (weights[i] > 0) lastPositive = static_cast<int>(i);
        }
        ++hits[picked >= 0 ? picked : lastPositive];
    }
    std::vector<int> percent;
    for (int h : hits) percent.push_back((h * 100 + 16384) / 32768);
    return percent;
}

// The moves of the position after the moves played, in the search's order.
std::vector<std::string> rootOrder(const std::vector<std::string>& played) {
    BookTest::playFromStart(played);
    Move moves[MoveListSlots + 2];
    const int32_t count = generatePseudoLegalMoves(game.position, moves);
    std::vector<std::string> order;
    for (int32_t i = 0; i < count; ++i) {
        char text[8];
        formatMove(moves[i], text);
        order.push_back(text);
    }
    newGame(game.position);
    return order;
}

// The answer expected for book weights (move text and weight) after played.
Lines expectedAnswer(const std::vector<std::string>& played,
                     std::vector<std::pair<std::string, int>> weights) {
    const std::vector<std::string> order = rootOrder(played);
    auto place = [&](const std::string& move) {
        return std::find(order.begin(), order.end(), move) - order.begin();
    };
    std::sort(weights.begin(), weights.end(),
              [&](const auto& a, const auto& b) { return place(a.first) < place(b.first); });
    std::vector<int> values;
    int total = 0;
    for (const auto& w : weights) {
        values.push_back(w.second);
        total += w.second;
    }
    const std::vector<int> percent = total > 20 ? chances(values) : std::vector<int>{};
    Lines lines;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        std::string line = " " + weights[i].first + " weight " + std::to_string(weights[i].second);
        if (total > 20) line += ", chosen " + std::to_string(percent[i]) + "%";
        lines.push_back(line);
    }
    if (weights.empty()) lines.push_back(" No book moves.");
    if (!weights.empty() && total <= 20) {
        lines.push_back(" The weights add up to " + std::to_string(total) +
                        ": more than 20 play a book move, so the engine searches here.");
    }
    lines.push_back("");
    return lines;
}

TEST_F(BookQuery, BkListsTheBookChoiceOfTheGamePosition) {
    const struct {
        const char* what;
        std::vector<BookValue> book;
        std::vector<std::string> played;
        std::vector<std::pair<std::string, int>> weights;  // value / 4
    } cases[] = {
        {"two moves", {{{"e2e4"}, 400}, {{"d2d4"}, 160}}, {}, {{"e2e4", 100}, {"d2d4", 40}}},
        {"a negative weight",
         {{{"e2e4"}, 400}, {{"d2d4"}, -40}, {{"c2c4"}, 123}},
         {},
         {{"e2e4", 100}, {"d2d4", -10}, {"c2c4", 30}}},
        {"too little to play", {{{"e2e4"}, 40}, {{"d2d4"}, 12}}, {}, {{"e2e4", 10}, {"d2d4", 3}}},
        {"values of 3 weigh nothing", {{{"e2e4"}, 3}, {{"d2d4"}, -3}}, {}, {}},
        {"after a move", {{{"e2e4"}, 400}, {{"e2e4", "e7e5"}, 200}}, {"e2e4"}, {{"e7e5", 50}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory directory;
        writeBook(directory, c.book);
        EngineSession engine({}, true, directory.path());
        Lines commands{"book", "new", "force"};
        commands.insert(commands.end(), c.played.begin(), c.played.end());
        engine.exchange(commands);
        EXPECT_EQ(engine.exchange({"bk"}), expectedAnswer(c.played, c.weights));
        engine.quit();
    }
}

TEST_F(BookQuery, BkWithTheBookOffSaysSo) {
    ScratchDirectory directory;
    writeBook(directory, {{{"e2e4"}, 400}});
    EngineSession engine({}, true, directory.path());
    EXPECT_EQ(engine.exchange({"bk"}), (Lines{" The book is off.", ""}));
    engine.quit();
}

}  // namespace
