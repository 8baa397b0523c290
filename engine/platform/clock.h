// Engine clock and sleeping: the millisecond time base every timestamp of the
// engine uses, and the short sleep of the main loop.
#pragma once

#include <cstdint>

// Milliseconds since the program started, from a monotonic clock, truncated
// to 32 bits. The first call (made at start-up) fixes the origin.
std::int32_t nowMs();

// Seconds of the wall clock, for seeding the random generator.
std::int64_t wallClockSeconds();
// The wall clock in its finest steps (nanoseconds since 1970, however fine
// the system's clock really is), for seeds that differ from run to run.
std::int64_t wallClockNanoseconds();

// Suspends the calling thread for the given number of milliseconds.
void sleepMs(int milliseconds);

// A pause between two looks at the input, where no wait for a line is at
// hand.
inline void sleepTenMs() {
    sleepMs(10);
}
