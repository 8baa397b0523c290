#!/bin/sh
# Perft speed over the test suite (tests/data/perft.epd), measured side by
# side in one run: this engine, the engine before the speed work (see
# bench/baseline.sh) and Stockfish's "go perft" on the same positions and
# depths (Debian's stockfish package, installed with apt-get when missing).
#   bench/perft.sh [MAXDEPTH] [ROUNDS]     (default: every depth, 3 rounds)
# Each program runs ROUNDS times, alternating; the best round counts. The
# figures are measurements, not pass/fail results.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/bench/baseline.sh"
suite="$root/tests/data/perft.epd"
maxdepth=${1:-1000}
rounds=${2:-3}
build_engines
machine_line

stockfish=$(command -v stockfish || true)
[ -z "$stockfish" ] && [ -x /usr/games/stockfish ] && stockfish=/usr/games/stockfish
if [ -z "$stockfish" ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo -n"
    echo "(installing stockfish with apt-get)"
    if $sudo apt-get install -y -q stockfish >/dev/null 2>&1; then
        stockfish=/usr/games/stockfish
    else
        echo "(stockfish could not be installed: its figure is not measured)"
    fi
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

# The Stockfish session: every suite line at its deepest depth within the
# limit, as our suite mode picks it.
awk -v max="$maxdepth" -F';' '{
    best = 0
    for (i = 2; i <= NF; i++) {
        split($i, f, " ")
        d = substr(f[1], 2) + 0
        if (substr(f[1], 1, 1) == "D" && d <= max && d > best) { best = d; count = f[2] }
    }
    if (best > 0) { print "position fen " $1; print "go perft " best; total += count }
} END { print "quit"; print total > "expected.txt" }' "$suite" >stockfish.in
expected=$(cat expected.txt)

now_ns() { date +%s%N; }
# Nodes per second of one of our engines: its own total line.
ours() {
    "$1" perft "$suite" "$maxdepth" >perft.out || echo "(some counts did not match)" >&2
    sed -n 's/^Total: .* nodes in .* s, \([0-9]*\) nodes\/s$/\1/p' perft.out
}
theirs() {
    start=$(now_ns)
    "$stockfish" <stockfish.in >sf.out
    end=$(now_ns)
    # Start-up and exit of the program alone, taken off.
    start0=$(now_ns)
    echo quit | "$stockfish" >/dev/null
    end0=$(now_ns)
    nodes=$(sed -n 's/^Nodes searched: //p' sf.out | awk '{ s += $1 } END { print s }')
    [ "$nodes" = "$expected" ] || echo "(stockfish counted $nodes, the suite says $expected)" >&2
    ns=$(((end - start) - (end0 - start0)))
    [ "$ns" -gt 0 ] || ns=1
    echo $((nodes * 1000000000 / ns))
}
best() { [ "${1:-0}" -gt "${2:-0}" ] && echo "$1" || echo "${2:-0}"; }

new=0 old=0 sf=0
i=0
while [ $i -lt "$rounds" ]; do
    new=$(best "$(ours "$engine")" $new)
    [ -n "$baseline_engine" ] && old=$(best "$(ours "$baseline_engine")" $old)
    [ -n "$stockfish" ] && sf=$(best "$(theirs)" $sf)
    i=$((i + 1))
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
echo "Perft over $(basename "$suite"), $expected leaves, best of $rounds rounds:"
echo "  this engine          : $new nodes/s"
[ -n "$baseline_engine" ] && echo "  before the speed work: $old nodes/s  (this engine: $(ratio "$new" "$old") x)"
[ -n "$stockfish" ] && echo "  stockfish go perft   : $sf nodes/s  (this engine: $(ratio "$new" "$sf") x)"
exit 0
