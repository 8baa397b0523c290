// Platform primitives: stopwatches, events, the tick timer, line readers,
// and the priority mapping.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "platform/event.h"
#include "platform/nice_values.h"
#include "platform/priority.h"
#include "platform/stopwatch.h"
#include "platform/tick_timer.h"
#include "process/line_reader.h"

namespace {

// Checks the timing, threading and priority helpers against real clocks, threads and pipes. Times
// are tested with wide or one-sided bounds, and the 30 second waits are upper limits that a
// passing test does not use up. Callbacks run on the threads of the timer or the reader, so what
// they share with the test is atomic, locked, or read once the thread has finished.
TEST(CountdownTest, ReportsTimeLeftAndClampsNegativeLimits) {
    Countdown countdown;
    EXPECT_EQ(countdown.remaining(), 0u);
    countdown.restart(-500);
    EXPECT_EQ(countdown.limit(), 0u);
    EXPECT_EQ(countdown.remaining(), 0u);

    countdown.restart(100000000);
    uint32_t left = countdown.remaining();
    EXPECT_LE(left, 100000000u);
    EXPECT_GT(left, 100000000u - 60000u);  // far more slack than any pause here
    EXPECT_TRUE(countdown.running());

    uint32_t spent = countdown.stop();
    EXPECT_FALSE(countdown.running());
    // The limit is kept when the countdown stops, so what remains is the limit minus the time
    // spent. stopAndClear drops the limit as well.
    EXPECT_EQ(countdown.remaining(), 100000000u - spent);  // stopped: no longer runs down
    countdown.stopAndClear();
    EXPECT_EQ(countdown.remaining(), 0u);
}

TEST(StopwatchTest, StopKeepsTheTotalAndResumeAddsToIt) {
    Stopwatch watch;
    EXPECT_EQ(watch.stop(), 0u);  // never started
    watch.restart();
    uint32_t first = watch.stop();
    EXPECT_EQ(watch.elapsed(), first);
    watch.resume();
    // Not strictly greater, since less than a millisecond may have passed since the resume.
    EXPECT_GE(watch.elapsed(), first);
    watch.restart();
    EXPECT_LT(watch.stop(), 60000u);
}

TEST(EventTest, WaitForAnyReturnsTheFirstSignalledAndConsumesAutoReset) {
    // True makes an event auto-reset: one successful wait clears it. False keeps it set until
    // reset() is called.
    Event automatic(true), manual(false), other(true);
    EXPECT_EQ(waitForAnyEvent({&automatic, &manual}, 0), -1);
    manual.set();
    automatic.set();
    // The lowest index wins, although the manual event was set first.
    EXPECT_EQ(waitForAnyEvent({&automatic, &manual}, 0), 0);
    EXPECT_EQ(waitForAnyEvent({&automatic, &manual}, 0), 1);  // auto-reset was consumed
    // A null entry is skipped but keeps its place, so the manual event is still index 1.
    EXPECT_EQ(waitForAnyEvent({nullptr, &manual}, 0), 1);     // manual stays set
    manual.reset();
    std::thread setter([&] { other.set(); });
    EXPECT_EQ(waitForAnyEvent({&automatic, nullptr, &other}, 30000), 2);
    // The thread uses the local event by reference, so it must end before the event goes out of
    // scope.
    setter.join();
}

TEST(TickTimerTest, CallsBackUntilStoppedAndStartsOnce) {
    TickTimer timer;
    std::atomic<int> calls{0};
    Event called(false);
    timer.start(10, kThreadPriorityNormal, [&] {
        ++calls;
        called.set();
    });
    timer.start(10, kThreadPriorityNormal, [] { FAIL() << "a second start must do nothing"; });
    ASSERT_TRUE(called.wait(30000));
    EXPECT_TRUE(timer.stop());
    // The count is taken after stop() has returned. The 50 ms pause below is five periods of 10
    // ms, long enough for a surviving timer to show itself.
    int after = calls;
    EXPECT_FALSE(timer.exists());
    usleep(50000);
    EXPECT_EQ(calls, after);
}

TEST(LineReaderTest, HandsOnCompleteLinesOnlyDropsCarriageReturnsAndEndsAtEof) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::vector<std::string> lines;
    std::mutex mutex;
    LineReader reader;
    reader.setup(
        fds[0],
        [&](const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex);
            lines.push_back(line);
            // Returning true asks for further lines.
            return true;
        },
        true);
    reader.start(kThreadPriorityNormal);
    const std::string input = "uci\r\nis\rready\n\npart";
    ASSERT_EQ(write(fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    // Closing the write end is what gives the reader its end of input. While it is open, the
    // reader would wait for more.
    close(fds[1]);
    ASSERT_TRUE(reader.finished().wait(30000));
    EXPECT_TRUE(reader.stop());
    // "part" has no line feed before the end of input: it is no line.
    EXPECT_EQ(lines, (std::vector<std::string>{"uci", "isready", ""}));
}

TEST(LineReaderTest, StopEndsAReaderBlockedOnInputAndFalseEndsIt) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    LineReader blocked;
    blocked.setup(
        fds[0], [](const std::string&) { return true; }, false);
    blocked.start(kThreadPriorityNormal);
    // Nothing was written and the write end is still open, so the reader can end here only by
    // being stopped. The pipe must survive this, as the second reader uses it too.
    EXPECT_TRUE(blocked.stop(30000));
    EXPECT_TRUE(blocked.finished().isSet());

    std::vector<std::string> lines;
    LineReader quitting;
    quitting.setup(
        fds[0],
        [&](const std::string& line) {
            lines.push_back(line);
            // False ends the reader after this line, so "b" is not handed on although it is
            // already in the pipe.
            return line != "quit";
        },
        false);
    quitting.start(kThreadPriorityNormal);
    const std::string input = "a\nquit\nb\n";
    ASSERT_EQ(write(fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    ASSERT_TRUE(quitting.finished().wait(30000));
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "quit"}));
    quitting.stop();
    // The descriptors are closed last, when no reader uses them any more.
    close(fds[0]);
    close(fds[1]);
}

TEST(PriorityMapping, ClassesAndThreadPrioritiesMapToNiceValues) {
    struct Case {
        uint32_t priorityClass;
        int nice;
    };
    const Case classes[] = {{kIdlePriorityClass, 19},  {kBelowNormalPriorityClass, 10},
                            {kNormalPriorityClass, 0}, {kAboveNormalPriorityClass, -5},
                            {kHighPriorityClass, -10}, {kRealtimePriorityClass, -20}};
    for (const Case& test : classes) {
        EXPECT_EQ(niceForClass(test.priorityClass), test.nice);
        EXPECT_EQ(classForNice(test.nice), test.priorityClass) << "round trip of " << test.nice;
    }
    // Nice values between two classes count as the weaker one: 5 lies between 0 and 10 and gives
    // below normal.
    EXPECT_EQ(classForNice(5), kBelowNormalPriorityClass);
    EXPECT_EQ(classForNice(15), kIdlePriorityClass);
    EXPECT_EQ(niceForThread(kNormalPriorityClass, kThreadPriorityIdle), 19);
    // The thread priority shifts the nice value of the class: 10 + 2 = 12, and 10 + 4 = 14 for
    // lowest. Idle and time critical go straight to the ends, 19 and -20.
    EXPECT_EQ(niceForThread(kBelowNormalPriorityClass, kThreadPriorityBelowNormal), 12);
    EXPECT_EQ(niceForThread(kBelowNormalPriorityClass, kThreadPriorityLowest), 14);
    // 19 + 4 would be 23, beyond the weakest nice value of 19.
    EXPECT_EQ(niceForThread(kIdlePriorityClass, kThreadPriorityLowest), 19);  // clamped
    EXPECT_EQ(niceForThread(kNormalPriorityClass, kThreadPriorityHighest), -4);
    EXPECT_EQ(niceForThread(kNormalPriorityClass, kThreadPriorityTimeCritical), -20);
}

}  // namespace
