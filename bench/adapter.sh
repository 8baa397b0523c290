#!/usr/bin/env bash
# What the adapter costs: the time it adds to a move compared with talking
# to the engine directly, and its own processor use while it waits.
#
#   bench/adapter.sh [DEPTH] [ROUNDS]     (defaults: depth 6, 10 rounds)
#
# Builds Release programs in build/bench-adapter, then, from the same
# middle-game position and with the same depth limit:
#   - direct: xboard commands to tarnwick, time from the new game's set-up
#     and "go" to "move";
#   - adapter: UCI commands to relayo running tarnwick, time from
#     "go depth" to "bestmove";
# and prints the average of each and their difference. Finally it leaves
# relayo idle with its engine for a few seconds and prints the processor
# time relayo itself used (from /proc/<pid>/stat; the engine not counted).
# The figures are measurements, not pass/fail results.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/bench-adapter"
depth=${1:-6}
rounds=${2:-10}
idle_seconds=5
fen="r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target tarnwick relayo -j"$(nproc)" >/dev/null
engine="$build/engine/tarnwick"
adapter="$build/adapter/relayo"
for program in "$engine" "$adapter"; do
    [ -x "$program" ] || { echo "missing $program" >&2; exit 1; }
done

# Both programs read settings from their directories: work in empty ones.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/engine" "$scratch/adapter"
cp "$engine" "$scratch/engine/tarnwick"

now_us() {
    local t=$EPOCHREALTIME
    echo "${t/[.,]/}"
}

# wait_for FD PREFIX: reads lines from FD until one starts with PREFIX;
# gives up after 120 s without output.
wait_for() {
    local fd=$1 prefix=$2 line
    while IFS= read -r -t 120 -u "$fd" line; do
        line=${line%$'\r'}
        [[ $line == "$prefix"* ]] && return 0
    done
    echo "no \"$prefix\" line arrived" >&2
    exit 1
}

echo "Adapter overhead: depth $depth, $rounds rounds, position $fen"

# Direct: the engine alone.
cd "$scratch/engine"
coproc DIRECT { exec ./tarnwick; }
echo "xboard" >&"${DIRECT[1]}"
echo "protover 2" >&"${DIRECT[1]}"
echo "ping 1" >&"${DIRECT[1]}"
wait_for "${DIRECT[0]}" "pong 1"
direct_total=0
for ((i = 0; i < rounds; i++)); do
    # The set-up of a new position is timed too: the adapter has to send
    # the same (a new game clears the engine's table), so that the
    # difference is the adapter's own cost.
    start=$(now_us)
    printf 'new\nforce\nsetboard %s\neasy\nlevel 0 1440 0\nsd %d\ngo\n' "$fen" "$depth" \
        >&"${DIRECT[1]}"
    wait_for "${DIRECT[0]}" "move "
    direct_total=$((direct_total + $(now_us) - start))
done
echo "quit" >&"${DIRECT[1]}"
wait "$DIRECT_PID" 2>/dev/null || true

# Through the adapter.
cd "$scratch/adapter"
cat >Relayo.eng <<CONFIG
[OPTIONS]
Program=$scratch/engine/tarnwick
InitTime=0
Ponder=false
CONFIG
coproc RELAYO { exec "$adapter"; }
relayo_pid=$RELAYO_PID
echo "uci" >&"${RELAYO[1]}"
wait_for "${RELAYO[0]}" "uciok"
echo "isready" >&"${RELAYO[1]}"
wait_for "${RELAYO[0]}" "readyok"
adapter_total=0
for ((i = 0; i < rounds; i++)); do
    echo "position fen $fen" >&"${RELAYO[1]}"
    echo "isready" >&"${RELAYO[1]}"
    wait_for "${RELAYO[0]}" "readyok"
    start=$(now_us)
    echo "go depth $depth" >&"${RELAYO[1]}"
    wait_for "${RELAYO[0]}" "bestmove"
    adapter_total=$((adapter_total + $(now_us) - start))
done

direct_avg=$((direct_total / rounds))
adapter_avg=$((adapter_total / rounds))
printf '  direct  (set-up, go -> move) : %d.%03d ms per move\n' \
    $((direct_avg / 1000)) $((direct_avg % 1000))
printf '  adapter (go depth -> bestmove): %d.%03d ms per move\n' \
    $((adapter_avg / 1000)) $((adapter_avg % 1000))
diff=$((adapter_avg - direct_avg))
sign=""
if ((diff < 0)); then sign="-"; diff=$((-diff)); fi
printf '  added by the adapter         : %s%d.%03d ms per move\n' "$sign" \
    $((diff / 1000)) $((diff % 1000))

# Idle: the adapter with a running engine and nothing to do.
cpu_ticks() {
    # utime and stime are fields 14 and 15; the command name in field 2 is
    # in parentheses and may hold spaces, so count from after it.
    local stat
    stat=$(<"/proc/$1/stat")
    stat=${stat##*) }
    read -r -a fields <<<"$stat"
    echo $((fields[11] + fields[12]))
}
ticks_per_second=$(getconf CLK_TCK)
sleep 1
before=$(cpu_ticks "$relayo_pid")
idle_start=$(now_us)
sleep "$idle_seconds"
after=$(cpu_ticks "$relayo_pid")
idle_us=$(($(now_us) - idle_start))
used_ms=$(((after - before) * 1000 / ticks_per_second))
printf '  adapter idle processor time  : %d ms over %d.%03d s (%d.%02d %%)\n' "$used_ms" \
    $((idle_us / 1000000)) $((idle_us / 1000 % 1000)) \
    $((used_ms * 100000 / (idle_us / 1000 + 1) / 1000)) \
    $((used_ms * 100000 / (idle_us / 1000 + 1) % 1000 / 10))

echo "quit" >&"${RELAYO[1]}"
wait "$relayo_pid" 2>/dev/null || true
