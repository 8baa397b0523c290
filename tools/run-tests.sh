#!/usr/bin/env bash
# Builds the project twice (Release, and Debug with address and undefined
# behaviour sanitizers) and runs the whole test suite on both builds; after
# the Release pass, cross-builds both programs for Windows and checks them
# under Wine (tools/check-windows.sh, skipped when Wine cannot be installed).
# Last, a thread-sanitizer build runs the tests of the parallel search (the
# engine's threads over pipes and the shared table); any race it reports
# fails them.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh --tests
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs"
# The scores of the matches played under XBoard.
for report in build/release/tests/real_clients/*/report.txt; do
    if [ -f "$report" ]; then echo "$(basename "$(dirname "$report")"): $(tail -1 "$report")"; fi
done

windows_status=0
tools/check-windows.sh --build-root build/windows --linux-build build/release --jobs "$jobs" ||
    windows_status=$?
if [ $windows_status -eq 77 ]; then
    echo "Windows check skipped: the MinGW-w64 compilers or Wine could not be installed"
    windows_status=0
fi

cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON -DBUILD_TESTING=ON
cmake --build build/sanitize -j "$jobs"
ctest --test-dir build/sanitize --output-on-failure -j "$jobs"

cmake -S . -B build/thread -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE_THREAD=ON -DBUILD_TESTING=ON
cmake --build build/thread -j "$jobs" --target tarnwick search_tests driver_tests
TSAN_OPTIONS="halt_on_error=1 exitcode=66" ctest --test-dir build/thread --output-on-failure \
    -j "$jobs" -R "^(ParallelSearch|TableTest)\.|SearchOnSeveralThreads|HelpersSearch|HelperThreads"
if [ $windows_status -ne 0 ]; then
    echo "The Windows check failed (see its report above)"
    exit 1
fi
