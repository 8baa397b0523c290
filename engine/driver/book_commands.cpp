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
#include "driver/engine_files.h"
#include "driver/game_end.h"
#include "driver/game_history.h"
#include "platform/user_directories.h"

namespace {

// game.state.bookMode is the state these functions share: 0 is off, and switchBookOn and
// switchBookOff change it along with the table. Under BookOn the table is loaded but not written
// back here, while Learning also lets results change it and has it saved when the book goes off or
// the program quits.
constexpr std::int32_t BookOn = 1;
constexpr std::int32_t Learning = 2;

// The game moves the book replays and takes back, on the game.
GameMoves gameMovesOf(Game& game) {
    GameMoves moves;
    moves.play = [](void* context, Move move) {
        return playGameMove(*static_cast<Game*>(context), move);
    };
    // Neither lambda captures anything, so both convert to plain function pointers; the game
    // travels through context and must outlive the returned struct.
    moves.takeBack = [](void* context) { return undoGameMove(*static_cast<Game*>(context)); };
    moves.context = &game;
    return moves;
}

void say(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

// A file the mode cannot do without: a message and the quit path, with a
// failure status.
[[noreturn]] void missingFile(Game& game, const char* what, const char* name) {
    // errno still belongs to the failed fopen, so callers must make no other library call in
    // between.
    std::printf("Cannot %s %s: %s\n", what, name, std::strerror(errno));
    quitProgram(game, 1);
}

[[noreturn]] void buildBook(Game& game) {
    say("Creating book ...\n");
    std::FILE* games = std::fopen("games.pgn", "r");
    if (games == nullptr) missingFile(game, "open", "games.pgn");
    makeBook(games, game.position, gameMovesOf(game));
    std::fclose(games);
    // The new weights reach the disk here: runBookMode chose Learning, so quitProgram saves the
    // table.
    quitProgram(game, 0);
}

[[noreturn]] void exportTheBook(Game& game) {
    say("Exporting book ...\n");
    std::FILE* out = std::fopen("book.pgn", "w");
    if (out == nullptr) missingFile(game, "create", "book.pgn");
    const bool written = exportBook(out, game.position) == 0;
    // fclose comes first in the test so that the stream is closed even after a failed export; it
    // also reports buffered bytes that could not be written.
    if (std::fclose(out) != 0 || !written) {
        std::printf("Cannot write book.pgn: %s\n", std::strerror(errno));
        quitProgram(game, 1);
    }
    quitProgram(game, 0);
}

}  // namespace

const char* learnFileName() {
    return engineFiles().learnFile.c_str();
}

void switchBookOn(Game& game, std::int32_t mode) {
    // The user's data directory is made on first use; when that fails, the
    // save says why.
    if (!engineFiles().learnDirectory.empty()) makeUserDirectory(engineFiles().learnDirectory);
    game.state.bookMode = mode;
    if (loadLearnFile(learnFileName()) != 0) game.state.bookMode = 0;
}

void switchBookOff(Game& game) {
    // The save reads the arrays, so it must precede freeBookTable.
    if (game.state.bookMode == Learning) saveLearnFile(learnFileName());
    game.state.bookMode = 0;
    freeBookTable();
}

void learnFromResult(Game& game, const char* result) {
    std::int32_t factor = 0;
    // With the engine White, a rating difference of 0 and "1-0", the expectation is 100, the base
    // -20 and the factor 100.
    if (game.state.bookMode != Learning ||
        !gameWeightFactor(result, game.position.computerSide, game.state.ratingDiff, factor))
        return;
    keepGameFromItsStart(game);
    learnFromGame(game.position, gameMovesOf(game), factor, game.state.decisivePly);
}

int saveLearningAtQuit(const Game& game) {
    if (game.state.bookMode != Learning) return 0;
    return saveLearnFile(learnFileName());
}

bool isBookModeWord(const char* word) {
    return std::strcmp(word, "exportBook") == 0 || std::strcmp(word, "makeBook") == 0 ||
           std::strcmp(word, "weedBook") == 0;
}

void runBookMode(Game& game, const char* word) {
    const bool exporting = std::strcmp(word, "exportBook") == 0;
    // Exporting only reads the table, so BookOn keeps the quit path from rewriting the learn file.
    switchBookOn(game, exporting ? BookOn : Learning);
    if (game.state.bookMode == 0) quitProgram(game, 1);
    if (exporting) exportTheBook(game);
    // Neither buildBook nor exportTheBook returns, so only the remaining word reaches the weeding.
    if (std::strcmp(word, "makeBook") == 0) buildBook(game);
    say("Weeding book ...\n");
    weedBook();
    quitProgram(game, 0);
}
