// Runtime choice of processor features for a few hot functions: marked
// functions are compiled twice, for the baseline processor and for one with
// the population-count instruction, and the loader picks the copy the
// processor can run. Both copies compute exactly the same; only the speed
// differs. Where the toolchain cannot do this (no ifunc support, not x86)
// the mark is empty and the baseline copy is the only one.
#pragma once

#if defined(__GNUC__) && !defined(__clang__) && defined(__linux__) && \
    (defined(__x86_64__) || defined(__i386__)) && !defined(SANITIZED_BUILD)
#define WITH_POPCOUNT_CLONES __attribute__((target_clones("popcnt", "default")))
#else
#define WITH_POPCOUNT_CLONES
#endif
