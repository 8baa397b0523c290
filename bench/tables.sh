#!/bin/sh
# Table tools: builds tbgen and tbcompress in Release (build/bench), generates
# the given classes (by default the five three-man classes and kqkr, kbnk)
# into a scratch directory, and prints the time each class took to solve and
# the size of every table plain and compressed.
#   bench/tables.sh [CLASS...]
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/bench"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target tbgen tbcompress >/dev/null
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
