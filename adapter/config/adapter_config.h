// AdapterConfig: every built-in setting of the adapter, filled from the
// configuration file and changed by "setoption" (both through applyOption).
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <utility>

// The literal that stands for an empty string wherever a setting is given.
inline constexpr const char* kEmptySetting = "<empty>";

// True for "" and for the literal "<empty>".
bool isEmptySetting(const std::string& value);

// How a non-standard start position is given to the engine.
enum class EditMode : int { Setboard = 0, Edit = 1, CbEdit = 2 };

// How a new time control is chosen when the interface's clock runs ahead.
enum class LevelExtendMode : int { Progressive = 0, Strict = 1, Failsafe = 2 };

// A string setting that two threads may use at once: the engine's "myname"
// feature (engine reader) replaces the name that "uci" (interface reader)
// reports, so every read and write takes a lock.
class SharedText {
  public:
    explicit SharedText(std::string value) : value_(std::move(value)) {}
    SharedText& operator=(std::string value) {
        std::lock_guard<std::mutex> hold(lock_);
        value_ = std::move(value);
        return *this;
    }
    std::string get() const {
        std::lock_guard<std::mutex> hold(lock_);
        return value_;
    }
    friend bool operator==(const SharedText& text, const std::string& value) {
        return text.get() == value;
    }

  private:
    mutable std::mutex lock_;
    std::string value_;
};

// Every default is written once, here; reset() goes back to them. The
// other string settings are written only while no other thread reads
// them (start-up and "setoption", both on the interface thread); the scalar
// settings are read and written by several threads and are therefore atomic
// words.
struct AdapterConfig {
    std::string program = kEmptySetting;      // engine command line
    std::string initString = kEmptySetting;   // sent once after the start-up dialogue
    std::string hashCommand = kEmptySetting;  // "%i" takes hash
    std::atomic<int> hash{2};
    // "%i" takes threads; while it is empty the Threads option is not listed.
    std::string threadsCommand = kEmptySetting;
    std::atomic<int> threads{1};
    std::atomic<bool> hashOnCommandline{false};
    std::atomic<int> initTime{2};  // seconds
    std::atomic<int> delay{0};     // milliseconds before every write to the engine
    std::atomic<int> protocol{2};
    std::atomic<EditMode> edit{EditMode::Setboard};
    std::atomic<int> priority{0};  // engine main thread priority: 0, -1 or -15
    std::atomic<bool> runIdle{false};
    std::atomic<bool> ponder{true};
    std::atomic<bool> analyze{true};
    std::atomic<bool> useUndo{true};
    std::atomic<bool> computer{false};
    std::atomic<bool> showThinkingMove{false};
    std::atomic<bool> addHintMove{false};
    std::atomic<bool> whiteScore{false};
    std::atomic<LevelExtendMode> levelExtend{LevelExtendMode::Progressive};
    std::atomic<bool> terminateHard{false};
    std::atomic<bool> ownBook{false};
    // Logfile has no field: it is on exactly when the log file is open
    // (logFileOpen(), logging/log.h).

    // Identity, from the [ENGINE] section (and name from "myname").
    SharedText name{kEmptySetting};
    std::string author = kEmptySetting;

    // Back to the defaults above (used by tests; the program starts with
    // them).
    void reset();

    // Effective values of the two settings whose negative values mean
    // nothing: both count as 0 then.
    int effectiveDelayMs() const { return delay > 0 ? delay.load() : 0; }
    int effectiveInitTimeSeconds() const { return initTime > 0 ? initTime.load() : 0; }
};

// The process-wide settings (see instances.cpp).
extern AdapterConfig& adapterConfig;
