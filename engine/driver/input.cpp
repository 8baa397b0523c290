// Input dispatch: the reader thread stores the bytes of standard input in a
// ring of NUL-terminated lines; pollInput, on the play thread, takes complete
// lines out and executes them.
//
// The ring holds 64 KiB and the reader waits while it is full, so input that
// arrives faster than it is executed (a burst of commands during a search) is
// never overwritten or cut. A line of more than 511 characters is never
// executed, neither its head nor its tail: its first 511 characters are
// kept, the rest is dropped, and the poll answers it with one error line
// that names its command. A cut path or number would do something other
// than what was asked, and a tail run on its own could be any command at
// all ("name <505 x's> quit" must not end the engine). When standard input
// ends, the last unterminated line is delivered and, once every line has
// been executed, the engine quits: with no interface left nothing could
// ever reach it again.
//
// NUL bytes in the input are dropped. A NUL ends a line in the ring, so one
// stored as it came would split its line in two while the line count grew by
// one only: every later command would then wait in the ring for the line
// after it to arrive.
#include "driver/input.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "driver/commands.h"
#include "platform/clock.h"
#include "platform/console_input.h"
#include "platform/termination.h"

namespace {

constexpr int ringSize = 65536;  // a power of two
constexpr int lineBufferSize = maxCommandLength + 1;

struct InputRing {
    char bytes[ringSize];
    unsigned writePosition = 0;  // free-running; index = position % ringSize
    unsigned readPosition = 0;
    int lineInProgress = 0;          // characters stored of the current line
    bool lineInProgressCut = false;  // the current line has lost characters
    // Whether each line in the ring was cut, by line number (free-running;
    // index = number % ringSize: every line takes at least its NUL byte, so
    // the ring never holds more lines than bytes).
    bool lineCut[ringSize];
    unsigned linesStored = 0;
    unsigned linesTaken = 0;
};

InputRing ring;
std::mutex ringLock;
std::condition_variable ringSpaceFreed;
// Told when a line is complete or the input has ended.
std::condition_variable lineArrived;
bool readerStarted = false;
// Set by the reader, after its last line is counted, when its input ended.
// Atomic so that the poll can test it without taking the lock.
std::atomic<bool> inputEnded{false};
bool quitAtEndOfInput = true;
// Complete lines waiting in the ring; -1 while the reader shuts down.
// Written under the ring lock, read without it by the cheap test of the poll.
std::atomic<int32_t> pendingLines{0};
// A line taken out during a search that must wait for the search to end.
char heldLine[lineBufferSize];
bool holding = false;
bool heldLineChangesGame = false;

unsigned usedBytes() {
    return ring.writePosition - ring.readPosition;
}

// Stores one byte; waits while the ring is full. Called with the lock held.
// Returns false when the reader is shutting down.
bool storeByte(std::unique_lock<std::mutex>& guard, char byte) {
    ringSpaceFreed.wait(guard, [] { return usedBytes() < ringSize || pendingLines.load() == -1; });
    if (pendingLines.load() == -1) return false;
    ring.bytes[ring.writePosition % ringSize] = byte;
    ++ring.writePosition;
    return true;
}

// Closes the line in progress. Called with the lock held.
bool endLine(std::unique_lock<std::mutex>& guard) {
    if (!storeByte(guard, '\0')) return false;
    ring.lineCut[ring.linesStored++ % ringSize] = ring.lineInProgressCut;
    ring.lineInProgress = 0;
    ring.lineInProgressCut = false;
    pendingLines.fetch_add(1);
    lineArrived.notify_one();
    return true;
}

void receiveBytes(const char* bytes, int count) {
    std::unique_lock<std::mutex> guard(ringLock);
    for (int i = 0; i < count; ++i) {
        const char byte = bytes[i];
        if (byte == '\0') continue;
        if (byte == '\n') {
            if (!endLine(guard)) return;
            continue;
        }
        if (ring.lineInProgress == maxCommandLength) {
            ring.lineInProgressCut = true;
            continue;
        }
        if (!storeByte(guard, byte)) return;
        ++ring.lineInProgress;
    }
}

void receiveEnd() {
    std::unique_lock<std::mutex> guard(ringLock);
    if (ring.lineInProgress > 0 && !endLine(guard)) return;
    inputEnded.store(true);
    lineArrived.notify_one();
}

// Copies the oldest complete line out of the ring into line. Returns false
// when the line was longer than a command may be (it is then cut).
bool takeLine(char* line) {
    std::lock_guard<std::mutex> guard(ringLock);
    int length = 0;
    for (;;) {
        const char byte = ring.bytes[ring.readPosition % ringSize];
        ++ring.readPosition;
        line[length++] = byte;
        if (byte == '\0') break;
    }
    pendingLines.fetch_sub(1);
    ringSpaceFreed.notify_one();
    return !ring.lineCut[ring.linesTaken++ % ringSize];
}

// The answer to a line too long to be a command: its first word names it.
void refuseCutLine(const char* line) {
    while (std::isspace(static_cast<unsigned char>(*line))) ++line;
    int length = 0;
    while (line[length] != '\0' && !std::isspace(static_cast<unsigned char>(line[length])))
        ++length;
    std::printf("Error (line too long): %.*s\n", length, line);
    std::fflush(stdout);
}

}  // namespace

void startInputThread() {
    {
        std::lock_guard<std::mutex> guard(ringLock);
        ring.writePosition = ring.readPosition = 0;
        ring.lineInProgress = 0;
        ring.lineInProgressCut = false;
        ring.linesStored = ring.linesTaken = 0;
        inputEnded.store(false);
        pendingLines.store(0);
    }
    readerStarted = true;
    // Without a reader no input can ever arrive: the same as an ended input.
    if (!startConsoleReader(receiveBytes, receiveEnd)) receiveEnd();
}

namespace {

// Executes the waiting lines; during a search (inSearch) a line that must
// wait for the search's end is held back instead.
int runWaitingLines(Game& game, bool inSearch) {
    if (!readerStarted) startInputThread();

    int executed = 0;
    if (!inSearch && holding) {
        runHeldLine(game);
        executed = 1;
    }
    while (!holding && pendingLines.load() > 0) {
        char line[lineBufferSize];
        const bool whole = takeLine(line);
        executed = 1;
        if (!whole) {
            refuseCutLine(line);
            continue;
        }
        const SearchLineEffect effect = inSearch ? effectDuringSearch(line, game.search.limits.mode)
                                                 : SearchLineEffect::RunsInside;
        if (effect != SearchLineEffect::RunsInside) {
            std::memcpy(heldLine, line, sizeof line);
            holding = true;
            heldLineChangesGame = effect == SearchLineEffect::ChangesGame;
            requestStop(game.search);
            break;
        }
        executeCommand(game, line);
    }

    if (game.state.pendingPing != 0) {
        std::printf("pong %d\n", game.state.pendingPing);
        std::fflush(stdout);
        game.state.pendingPing = 0;
    }

    if (terminationRequested() ||
        (quitAtEndOfInput && !holding && inputEnded.load() && pendingLines.load() == 0)) {
        // The first "quit" only leaves analysis when analysing; the second
        // always ends the program.
        executeCommand(game, "quit");
        executeCommand(game, "quit");
    }
    return executed;
}

int32_t pollFromSearch(void* context) {
    return runWaitingLines(*static_cast<Game*>(context), true);
}

}  // namespace

int pollInput(Game& game) {
    return runWaitingLines(game, false);
}

InputHook searchInputHook(Game& game) {
    return InputHook{pollFromSearch, &game, waitForInputLine};
}

bool runHeldLine(Game& game) {
    if (!holding) return true;
    holding = false;
    executeCommand(game, heldLine);
    return !heldLineChangesGame;
}

bool lineHeld() {
    return holding;
}

void waitForInputLine(int timeoutMs) {
    std::unique_lock<std::mutex> guard(ringLock);
    lineArrived.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                         [] { return pendingLines.load() != 0 || inputEnded.load(); });
}

void setQuitAtEndOfInput(bool enabled) {
    quitAtEndOfInput = enabled;
}

void stopInputThread() {
    if (!readerStarted) return;
    {
        std::lock_guard<std::mutex> guard(ringLock);
        pendingLines.store(-1);
    }
    ringSpaceFreed.notify_all();
    stopConsoleReader(1000);
    readerStarted = false;
}
