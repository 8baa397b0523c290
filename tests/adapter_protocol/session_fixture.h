// The adapter's xboard side and translation run inside the test's own
// process: no engine runs; what the session sends to the engine and to the
// interface is collected, and time is a clock the test advances itself.
// Commands to the engine take the adapter's own writing path first, so a
// Delay pauses on that clock as it would before a real engine.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "board/game_track.h"
#include "config/adapter_config.h"
#include "platform/clock.h"
#include "process/engine_features.h"
#include "process/engine_output.h"
#include "translate/search_translation.h"
#include "uci/position_command.h"
#include "xboard/engine_session.h"

using Lines = std::vector<std::string>;

// Time stands still until the test moves it; a sleep moves it at once.
// Installed from construction to destruction.
class ManualClock {
  public:
    ManualClock() {
        now_ = 1000;
        setClockSource(&source_);
    }
    ~ManualClock() { setClockSource(nullptr); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    uint32_t tickMs() const { return now_; }
    void advance(int milliseconds) { sleep(milliseconds); }

  private:
    static uint32_t ticks() { return now_; }
    static void sleep(int milliseconds) {
        if (milliseconds > 0) now_ += static_cast<uint32_t>(milliseconds);
    }

    static inline std::atomic<uint32_t> now_{1000};
    const ClockSource source_{ticks, sleep};
};

class SessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        adapterConfig.reset();
        engineFeatures.reset();
        session_.setLinks({[this](const std::string& text) {
                               sendToEngine(text);  // no engine: only the pause and the log
                               toEngine_.push_back(text);
                           },
                           [this](const std::string& line) { sent_.push_back(line); },
                           [this](std::optional<uint32_t> at) { alarm_ = at; }});
        session_.engineStarted();
    }

    // The interface's "position" and "go" (or "ponderhit").
    void position(const std::string& command) {
        EXPECT_EQ(readPositionCommand(command, game_), "") << command;
    }
    void go(const std::string& line) { translation_.go(line, game_); }
    void ponderhit() { translation_.ponderHit(); }
    void engine(const std::string& line) { session_.handleEngineLine(line); }
    // Time passes; a deadline that has come fires as the alarm would fire it.
    void pass(int milliseconds) {
        clock_.advance(milliseconds);
        if (alarm_ && static_cast<int32_t>(clock_.tickMs() - *alarm_) >= 0) session_.onAlarm();
    }
    // The lines collected so far, and then forgotten.
    Lines takeEngine() { return std::exchange(toEngine_, {}); }
    Lines takeSent() { return std::exchange(sent_, {}); }

    ManualClock clock_;
    EngineSession session_;
    SearchTranslation translation_{session_};
    GameTrack game_;
    Lines toEngine_;
    Lines sent_;
    std::optional<uint32_t> alarm_;
};
