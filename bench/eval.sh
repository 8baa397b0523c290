#!/bin/sh
# Speed of the static evaluation: builds the evaluation speed helper in
# Release (build/bench-eval) and runs it, printing evaluations per second
# over a handful of varied positions.
#   bench/eval.sh [EVALUATIONS]     (default 20000000)
# The figure is a measurement, not a pass/fail result.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/bench-eval"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target eval_speed >/dev/null
"$build/tests/eval/eval_speed" ${1:+"$1"}
