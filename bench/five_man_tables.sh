#!/usr/bin/env bash
# The engine with a full set of five-man tables (tbgen --all 5): how long
# "tbpath" takes to register every file, probes under load through the 4 MB
# block cache (scattered positions, and positions along random games as a
# search meets them), and the search in five-man endings with and without
# the tables (depth, nodes, time, probes and hits).
#
#   bench/five_man_tables.sh DIRECTORY [DEPTH]
#
# Builds Release in build/bench-tables and prints the figures; they are
# measurements, not pass/fail results.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/bench-tables"
tables=$(cd "$1" && pwd)
depth=${2:-12}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target tarnwick five_man_tables -j 8 >/dev/null
"$build/tests/tablebase/five_man_tables" "$tables" | grep -v -e '^$' -e 'Tablebase Files' \
    -e 'Endgame Table Bases'

# Five-man endings: rook and pawn against rook, queen against rook and
# pawn, bishop and knight against a pawn, two bishops against a knight,
# queen and knight against queen (Black's).
positions=(
    "8/3K4/3R4/1r6/8/P5k1/8/8 w - - 0 1"
    "8/8/7k/6r1/8/8/4p1K1/4Q3 w - - 0 1"
    "5K2/8/8/8/8/Bpk1N3/8/8 w - - 0 1"
    "8/8/8/2B2K2/8/8/kn6/7B w - - 0 1"
    "8/7Q/8/8/1k4n1/8/4K3/2q5 b - - 0 1"
)

# One search to the depth; prints the move, the score, the nodes, the time
# and the probe counts from the engine's search report.
search() {
    local path=$1 fen=$2 line report=""
    coproc ENGINE { "$build/engine/tarnwick" 2>&1; }
    {
        echo xboard
        echo "protover 2"
        [ -n "$path" ] && echo "tbpath $path"
        echo new
        echo force
        echo "setboard $fen"
        echo "sd $depth"
        echo go
    } >&"${ENGINE[1]}"
    while IFS= read -r -t 600 line <&"${ENGINE[0]}"; do
        case $line in
        "Found move: "*) report=${line#Found move: } ;;
        "EGTB      : "*) report="$report | ${line#EGTB      : }" ;;
        "Time      : "*) report="$report | ${line#Time      : Time Alloc: * Clock Ticks Used (in Thousands): } ms" ;;
        "move "*) break ;;
        esac
    done
    echo quit >&"${ENGINE[1]}"
    wait "$ENGINE_PID" 2>/dev/null || true
    echo "$report"
}

for fen in "${positions[@]}"; do
    echo "$fen, depth $depth"
    echo "  without tables: $(search "" "$fen")"
    echo "  with tables:    $(search "$tables" "$fen")"
done
