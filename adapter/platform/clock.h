// The adapter's clock and sleep: a wrapping 32-bit millisecond tick counter
// (the time base of every stopwatch) and plain millisecond sleeps.
#pragma once

#include <cstdint>

// Milliseconds from a steady clock, reduced modulo 2^32; differences of two
// readings taken modulo 2^32 stay right across a wrap.
uint32_t tickCountMs();

// Sleeps the calling thread; zero or negative durations return at once.
void sleepMs(int milliseconds);
