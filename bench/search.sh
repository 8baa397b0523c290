#!/usr/bin/env bash
# Search speed, measured side by side in one run: this engine and the engine
# before the speed work (see bench/baseline.sh), alternating, best of ROUNDS,
# and the ratio of the two in each round with its median (this machine's
# speed drifts over seconds, so the two runs of one round are the fairest
# pair).
#
#   bench/search.sh [DEPTH] [ROUNDS] [SD]   (defaults 10, 3 and 13)
#
# Prints nodes per second of
#   - the speed test ("speedtest" mode) at DEPTH along the shipped game;
#   - five middlegame positions searched over xboard with "sd SD", all five
#     together (nodes from "Found move", time from the engine's own clock
#     line);
# and, once, the make/unmake and generation rates of the speed test mode.
# Both engines must search the same tree: differing node counts are
# reported. The figures are measurements, not pass/fail results.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/bench/baseline.sh"
games="$root/tests/data/speedtest_games.pgn"
depth=${1:-10}
rounds=${2:-3}
sd=${3:-13}
build_engines
machine_line

# The engine reads its settings file from the current directory: run it in
# an empty one so that local settings cannot change the figures.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

# "nodes milliseconds" of the speed test.
speed_test() {
    "$1" speedtest "$games" "$depth" </dev/null >search.out
    echo "$(sed -n 's/^Total Nodes: //p' search.out) $(sed -n 's/^Total Time: //p' search.out)"
}

# "nodes milliseconds" of the middlegame searches, summed. Nothing is sent
# while a search runs (the engine would execute it at once).
middlegame() {
    local nodes=0 ms=0 line fen
    coproc ENGINE { exec "$1" 2>/dev/null; }
    local from=${ENGINE[0]} to=${ENGINE[1]}
    printf 'xboard\nprotover 2\n' >&"$to"
    for fen in "${middlegames[@]}"; do
        printf 'new\nforce\nsetboard %s\nsd %s\ngo\n' "$fen" "$sd" >&"$to"
        while IFS= read -r -t 600 line <&"$from"; do
            case $line in
            "Found move:"*) nodes=$((nodes + ${line##*searches: })) ;;
            "Time      :"*) line=${line##*Thousands): } && ms=$((ms + ${line%% *})) ;;
            "move "*) break ;;
            esac
        done
    done
    printf 'quit\n' >&"$to"
    wait "$ENGINE_PID" 2>/dev/null || true
    echo "$nodes $ms"
}

# Raises the variable named $1 to $2 when $2 is higher.
keep_best() { if [ "$2" -gt "${!1}" ]; then printf -v "$1" '%s' "$2"; fi; }
rate() { [ "$2" -gt 0 ] && echo $(($1 * 1000 / $2)) || echo 0; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
best_new_st=0 best_old_st=0 best_new_mg=0 best_old_mg=0
nodes_st="" nodes_mg=""
ratios_st=() ratios_mg=()
# One measurement of $program for $who: $1 the figures' suffix (st, mg), $2
# the function that runs it, $3 its name in messages. Keeps the best rate
# and this round's rate.
measure() {
    local kind=$1 run=$2 label=$3 nodes="nodes_$1" n ms r
    read -r n ms < <("$run" "$program")
    [ -n "${!nodes}" ] && [ "$n" != "${!nodes}" ] && echo "($label: $who searched $n nodes, not ${!nodes})"
    printf -v "$nodes" '%s' "$n"
    r=$(rate "$n" "$ms")
    keep_best "best_${who}_$kind" "$r"
    printf -v "round_${who}_$kind" '%s' "$r"
}
for ((i = 0; i < rounds; i++)); do
    for who in new old; do
        [ $who = old ] && [ -z "$baseline_engine" ] && continue
        program=$engine
        [ $who = old ] && program=$baseline_engine
        measure st speed_test "speed test"
        measure mg middlegame middlegames
    done
    if [ -n "$baseline_engine" ]; then
        ratios_st+=("$(ratio "$round_new_st" "$round_old_st")")
        ratios_mg+=("$(ratio "$round_new_mg" "$round_old_mg")")
    fi
done

# The median of the ratios given.
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : sprintf("%.2f", (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
show() {
    echo "$1"
    echo "  this engine          : $2 nodes/s"
    [ -n "$baseline_engine" ] || return 0
    echo "  before the speed work: $3 nodes/s  (this engine: $(ratio "$2" "$3") x)"
    shift 3
    echo "  ratio of each round, this engine to the old one: $*  (median $(median "$@") x)"
}
echo "Best of $rounds rounds:"
show "Speed test at depth $depth along $(basename "$games") ($nodes_st nodes):" $best_new_st $best_old_st \
    "${ratios_st[@]}"
show "Five middlegame positions at sd $sd ($nodes_mg nodes):" $best_new_mg $best_old_mg \
    "${ratios_mg[@]}"

echo "Make/unmake and move generation along the same game (this engine)"
"$engine" speedtest "$games" </dev/null >moves.out
sed -n 's/^\([0-9]* make\/unmake\) at \([0-9]*\) make\/unmake per second\. $/  make\/unmake per second : \2  (\1)/p' moves.out
sed -n 's/^\([0-9]* MoveGen\) at \(-\{0,1\}[0-9]*\) MoveGen per second\. $/  move generations per second: \2  (\1)/p' moves.out
