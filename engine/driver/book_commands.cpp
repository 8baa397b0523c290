// Book commands and the book-building modes.
#include "driver/book_commands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "book/book_building.h"
#include "book/book_export.h"
#include "book/book_table.h"
#include "book/learn_file.h"
#include "book/learning.h"
#include "driver/commands.h"
#include "driver/engine_state.h"
#include "driver/game_end.h"
#include "driver/move_text.h"

namespace {

constexpr std::int32_t BookOn = 1;
constexpr std::int32_t Learning = 2;

int takeBackGameMove(Position& game) {
    return &game == &gamePosition ? undoGameMove() : -1;
}

void say(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

// A file the mode cannot do without: a message and the quit path, with a
// failure status.
[[noreturn]] void missingFile(const char* what, const char* name) {
    std::printf("Cannot %s %s: %s\n", what, name, std::strerror(errno));
    quitProgram(1);
}

[[noreturn]] void buildBook() {
    say("Creating book ...\n");
    std::FILE* games = std::fopen("games.pgn", "r");
    if (games == nullptr) missingFile("open", "games.pgn");
    makeBook(games, gamePosition, GameReplay{parseMove, playGameMove});
    std::fclose(games);
    quitProgram(0);
}

[[noreturn]] void exportTheBook() {
    say("Exporting book ...\n");
    std::FILE* out = std::fopen("book.pgn", "w");
    if (out == nullptr) missingFile("create", "book.pgn");
    const bool written = exportBook(out, gamePosition, formatMove) == 0;
    if (std::fclose(out) != 0 || !written) {
        std::printf("Cannot write book.pgn: %s\n", std::strerror(errno));
        quitProgram(1);
    }
    quitProgram(0);
}

}  // namespace

const char* learnFileName() {
    static char name[32];
    if (name[0] == '\0') std::snprintf(name, sizeof name, "tw-%s.bin", engineVersion);
    return name;
}

void switchBookOn(std::int32_t mode) {
    engineState.bookMode = mode;
    if (loadLearnFile(learnFileName()) != 0) engineState.bookMode = 0;
}

void learnFromResult(const char* result) {
    std::int32_t factor = 0;
    if (engineState.bookMode != Learning ||
        !gameWeightFactor(result, gamePosition.computerSide, engineState.ratingDiff, factor))
        return;
    learnFromGame(gamePosition, factor, engineState.decisivePly, takeBackGameMove);
}

int saveLearningAtQuit() {
    if (engineState.bookMode != Learning) return 0;
    return saveLearnFile(learnFileName());
}

bool isBookModeWord(const char* word) {
    return std::strcmp(word, "exportBook") == 0 || std::strcmp(word, "makeBook") == 0 ||
           std::strcmp(word, "weedBook") == 0;
}

void runBookMode(const char* word) {
    const bool exporting = std::strcmp(word, "exportBook") == 0;
    switchBookOn(exporting ? BookOn : Learning);
    if (engineState.bookMode == 0) quitProgram(1);
    if (exporting) exportTheBook();
    if (std::strcmp(word, "makeBook") == 0) buildBook();
    say("Weeding book ...\n");
    weedBook();
    quitProgram(0);
}
