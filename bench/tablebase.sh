#!/bin/sh
# Speed of the endgame tablebase code: probes with a warm block cache (the
# goal is under a microsecond each) and the decoder's output rate, over the
# three-man tables the project's generator writes.
#
#   bench/tablebase.sh
#
# Builds Release in build/bench-tablebase and prints the figures; they are
# measurements, not pass/fail results.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/bench-tablebase"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target tablebase_speed -j"$(nproc)" >/dev/null
"$build/tests/tablebase/tablebase_speed" | grep -v -e '^$' -e 'solved' -e 'Tablebase Files' -e 'Endgame Table Bases'
