// The adapter's clock and sleep: a wrapping 32-bit millisecond tick counter
// (the time base of every stopwatch) and plain millisecond sleeps. Tests may
// put a clock of their own in place of the steady clock.
#pragma once

#include <cstdint>

// Milliseconds from a steady clock, reduced modulo 2^32; differences of two
// readings taken modulo 2^32 stay right across a wrap.
uint32_t tickCountMs();

// Sleeps the calling thread; zero or negative durations return at once.
void sleepMs(int milliseconds);

// A clock in place of the steady clock: every tick reading and every sleep
// of the adapter goes through it while it is installed.
struct ClockSource {
    uint32_t (*ticks)();
    void (*sleep)(int milliseconds);
};
// Installs the source (which must outlive its use); null puts the steady
// clock back.
void setClockSource(const ClockSource* source);

// The system's own clock, under any installed source: its steady tick
// counter, and a real sleep of a positive duration.
uint32_t systemTickCountMs();
void systemSleepMs(int milliseconds);
