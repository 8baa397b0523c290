#!/bin/sh
# Perft speed over the test suite: builds the engine in Release (build/bench)
# and runs "tarnwick perft" on tests/data/perft.epd, printing the nodes per
# second of every position and of the whole suite.
#   bench/perft.sh [MAXDEPTH]
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/bench"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target tarnwick >/dev/null
# The mode's own exit status says whether every count matched; the figure is
# what this script is for, so a failure is reported but does not hide it.
"$build/engine/tarnwick" perft "$root/tests/data/perft.epd" ${1:+"$1"} || echo "perft: some counts did not match"
