#!/usr/bin/env bash
# Builds the project twice (Release, and Debug with address and undefined
# behaviour sanitizers) and runs the whole test suite on both builds.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh --tests
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs"
# The scores of the matches played under XBoard.
for report in build/release/tests/real_clients/*/report.txt; do
    if [ -f "$report" ]; then echo "$(basename "$(dirname "$report")"): $(tail -1 "$report")"; fi
done

cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON
cmake --build build/sanitize -j "$jobs"
ctest --test-dir build/sanitize --output-on-failure -j "$jobs"
