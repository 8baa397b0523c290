#!/bin/sh
# Search and move-handling speed of the engine, measured with its own
# "speedtest" mode on the game file the project ships.
#
#   bench/search.sh [DEPTH]     (default depth 10)
#
# Builds a Release engine in build/bench-search, then prints:
#   - the search test along the stored game: total time, total nodes and
#     nodes per second;
#   - make/unmake and move-generation rates over the same game.
# The figures are measurements, not pass/fail results.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/bench-search"
games="$root/tests/data/speedtest_games.pgn"
depth=${1:-10}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target tarnwick -j"$(nproc)" >/dev/null
engine="$build/engine/tarnwick"

# The engine reads its settings file from the current directory: run it in
# an empty one so that local settings cannot change the figures.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

echo "Search test: depth $depth along the first game of $(basename "$games")"
"$engine" speedtest "$games" "$depth" </dev/null >search.out
time_ms=$(sed -n 's/^Total Time: //p' search.out)
nodes=$(sed -n 's/^Total Nodes: //p' search.out)
echo "  total time : $time_ms ms"
echo "  total nodes: $nodes"
if [ "$time_ms" -gt 0 ]; then
    echo "  nodes/s    : $((nodes * 1000 / time_ms))"
else
    echo "  nodes/s    : (too fast to measure at this depth)"
fi

echo "Make/unmake and move generation along the same game"
"$engine" speedtest "$games" </dev/null >moves.out
sed -n 's/^\([0-9]* make\/unmake\) at \([0-9]*\) make\/unmake per second\. $/  make\/unmake per second : \2  (\1)/p' moves.out
sed -n 's/^\([0-9]* MoveGen\) at \(-\{0,1\}[0-9]*\) MoveGen per second\. $/  move generations per second: \2  (\1)/p' moves.out
