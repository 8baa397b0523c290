#!/usr/bin/env bash
# The parallel search side by side: the five middlegame positions of
# bench/search.sh, each searched for a fixed time ("st") with 1, 2, 4 and 8
# threads ("cores"), in one run. Prints for every thread count the depth
# reached in each position (the report's fply: the last full iteration),
# their mean, and the nodes per second of all threads together.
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
model=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo 2>/dev/null | head -n 1)
echo "Machine: ${model:-unknown processor}, $(nproc 2>/dev/null || echo '?') processors, $(uname -m)"

middlegames=(
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
    "r2q1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/2KR1B1R b - - 0 10"
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P3/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10"
    "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2PP1N2/PP3PPP/RNBQ1RK1 w - - 0 7"
    "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 w - - 0 13"
)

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
