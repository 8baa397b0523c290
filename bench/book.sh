#!/bin/sh
# Book building and learn-file speed.
#
#   bench/book.sh [GAMES]     (default 30000)
#
# Builds a Release engine and the random game writer in build/bench-book,
# writes GAMES random legal games of 80 plies into an empty directory as
# "games.pgn", and prints:
#   - the time of "tarnwick makeBook" over them and the games per second,
#     with everything and without the fixed part (start-up, creating and
#     saving the learn file), measured as makeBook over an empty file;
#   - the time of a "learn" load of the resulting learn file, measured as
#     the start-up with "learn" minus the start-up without it.
# The figures are measurements, not pass/fail results; the goal for book
# building is 20,000 games per second on one core.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/bench-book"
games=${1:-30000}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target tarnwick random_games -j"$(nproc)" >/dev/null
engine="$build/engine/tarnwick"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

now_ms() { date +%s%3N; }

"$build/tools/random_games/random_games" "$games" 1 80 >games.pgn
echo "Games file: $games random games, $(wc -c <games.pgn) bytes"

start=$(now_ms)
"$engine" makeBook </dev/null >makebook.out
elapsed=$(($(now_ms) - start))
[ "$elapsed" -gt 0 ] || elapsed=1
mkdir empty
: >empty/games.pgn
start=$(now_ms)
(cd empty && "$engine" makeBook </dev/null >/dev/null)
fixed=$(($(now_ms) - start))
reading=$((elapsed - fixed))
[ "$reading" -gt 0 ] || reading=1
echo "makeBook:"
echo "  time                 : $elapsed ms (fixed part $fixed ms)"
echo "  games/s              : $((games * 1000 / elapsed))"
echo "  games/s, games alone : $((games * 1000 / reading))"
sed -n 's/^Game# \([0-9]*\); relevant positions# \([0-9]*\); not-stored# \([0-9]*\);.*/  last flush : game \1, relevant \2, not stored \3/p' makebook.out | tail -n 1

# Each start-up measured five times, the fastest counting.
fastest() {
    best=""
    for _ in 1 2 3 4 5; do
        start=$(now_ms)
        printf '%s\nquit\n' "$1" | "$engine" >/dev/null
        t=$(($(now_ms) - start))
        if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
    done
    echo "$best"
}
plain=$(fastest "")
with_learn=$(fastest "book")
echo "Learn-file load (12,582,912 bytes):"
echo "  start-up alone      : $plain ms"
echo "  start-up with load  : $with_learn ms"
echo "  load                : $((with_learn - plain)) ms"
