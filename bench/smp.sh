#!/usr/bin/env bash
# The parallel search side by side: the five middlegame positions of the
# search figures (bench/baseline.sh), each searched for a fixed time ("st")
# with 1, 2, 4 and 8 threads ("cores"), in one run. Prints for every
# thread count the depth reached in each position (the report's fply: the
# last full iteration), their mean, and the nodes per second of all threads
# together.
#
#   bench/smp.sh [SECONDS] [THREADS...]   (defaults 5, and 1 2 4 8)
#
# Eight threads need eight free processors for fair figures: on a shared
# machine run it under the heavy-run lock (flock /work/heavy.lock ...).
# A thread count above the machine's processors is clamped by the engine,
# which says so. The figures are measurements, not pass/fail results.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-5}
shift || true
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1 2 4 8)

build="$root/build/bench"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target tarnwick -j 4 >/dev/null
engine="$build/engine/tarnwick"
. "$root/bench/baseline.sh"
machine_line

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

# "depth depth depth depth depth nodes milliseconds" with the given threads.
measure() {
    local depths="" nodes=0 ms=0 line fen
    coproc ENGINE { exec "$engine" 2>/dev/null; }
    local from=${ENGINE[0]} to=${ENGINE[1]}
    printf 'xboard\nprotover 2\ncores %s\nhash 256\n' "$1" >&"$to"
    for fen in "${middlegames[@]}"; do
        printf 'new\nforce\nsetboard %s\nst %s\ngo\n' "$fen" "$seconds" >&"$to"
        while IFS= read -r -t 600 line <&"$from"; do
            case $line in
            "cores "*) echo "($line)" >&2 ;;
            "Found move:"*)
                nodes=$((nodes + ${line##*searches: }))
                line=${line##*fply: } && depths+="${line%% *} "
                ;;
            "Time      :"*) line=${line##*Thousands): } && ms=$((ms + ${line%% *})) ;;
            "move "*) break ;;
            esac
        done
    done
    printf 'quit\n' >&"$to"
    wait "$ENGINE_PID" 2>/dev/null || true
    echo "$depths$nodes $ms"
}

echo "Five middlegame positions, st $seconds each:"
printf '%8s  %-22s %6s %12s\n' threads "depth per position" mean nodes/s
for threads in "${counts[@]}"; do
    read -r d1 d2 d3 d4 d5 nodes ms < <(measure "$threads")
    mean=$(awk -v s="$((d1 + d2 + d3 + d4 + d5))" 'BEGIN { printf "%.1f", s / 5 }')
    rate=0
    [ "$ms" -gt 0 ] && rate=$((nodes * 1000 / ms))
    printf '%8s  %-22s %6s %12s\n' "$threads" "$d1 $d2 $d3 $d4 $d5" "$mean" "$rate"
done
