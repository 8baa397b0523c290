#!/bin/sh
# Table tools: builds tbgen and tbcompress in Release (build/bench), generates
# the given classes (by default the five three-man classes and kqkr, kbnk)
# into a scratch directory, and prints the time each class took to solve and
# the size of every table plain and compressed.
#   bench/tables.sh [CLASS...]
# With --all, makes the whole set of up to MEN men with tbgen --all into
# DIRECTORY (by default a scratch directory, removed afterwards; a directory
# that already holds some of the set is completed) and prints the wall time,
# the peak memory and the total sizes, compressed and plain (what the plain
# files would take: a byte per entry); further options go to tbgen
# (--threads N, --memory GB).
#   bench/tables.sh --all MEN [DIRECTORY] [TBGEN OPTION...]
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/bench"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target tbgen tbcompress >/dev/null
if [ "${1:-}" = --all ]; then
    men=$2
    shift 2
    if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
        tables=$1
        shift
    else
        tables=$(mktemp -d)
        trap 'rm -rf "$tables"' EXIT
    fi
    log=$(mktemp)
    /usr/bin/time -v "$build/tools/table_generator/tbgen" --all "$men" "$@" "$tables" 2>"$log" |
        grep -v -e '^read ' -e ' written$' -e '^done '
    grep -e 'Elapsed (wall clock)' -e 'Maximum resident' -e 'Exit status' "$log"
    rm -f "$log"
    exit 0
fi
[ $# -gt 0 ] || set -- kpk knk kbk krk kqk kqkr kbnk
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
start=$(date +%s.%N)
"$build/tools/table_generator/tbgen" "$work" "$@" | grep solved
end=$(date +%s.%N)
awk -v s="$start" -v e="$end" 'BEGIN { printf "generation: %.1f s in all\n", e - s }'
for table in "$work"/*.nb?; do
    start=$(date +%s.%N)
    "$build/tools/table_compressor/tbcompress" "$table" "$table.emd" >/dev/null
    end=$(date +%s.%N)
    plain=$(stat -c %s "$table")
    packed=$(stat -c %s "$table.emd")
    awk -v name="$(basename "$table")" -v p="$plain" -v c="$packed" -v s="$start" -v e="$end" \
        'BEGIN { printf "%s: %d -> %d bytes (%.1f%%), %.2f MB/s\n", name, p, c, 100 * c / p, p / 1048576 / (e - s) }'
done
