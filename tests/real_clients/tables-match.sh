#!/usr/bin/env bash
# A match of tarnwick with endgame tables under XBoard: tbgen writes the
# tables of a few small classes, the engine plays Fairy-Max with "-tbpath"
# and must have registered them (XBoard keeps the engine running from game
# to game, so they are registered once).
#   tables-match.sh BUILD_DIR OUT_DIR
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd) out=$2
rm -rf "$out"
mkdir -p "$out/tables"
"$build/tools/table_generator/tbgen" --compress "$out/tables" kpk knk kbk krk kqk >"$out/tbgen.txt" 2>&1 ||
    { echo "FAILED: tbgen ended with an error:"; cat "$out/tbgen.txt"; exit 1; }

"$root/tools/xboard-match.sh" -b "$build" -o "$out" -g 2 -t 10 -i 0.1 "tarnwick -tbpath $out/tables" fairymax
status=$?
[ $status -eq 0 ] || exit $status

grep -q '<first *: Including 3-man Endgame Table Bases' "$out/xboard.debug" ||
    { echo "FAILED: tarnwick did not register the tables"; exit 1; }
echo "tables: registered; $(grep -c '<first *: EGTB .*TBHits: [1-9]' "$out/xboard.debug") searches had table hits"
