#!/usr/bin/env bash
# A match of tarnwick in learn mode under XBoard: the book is built by
# "tarnwick makeBook" from a few master games, the engine plays Fairy-Max
# with "-learn", and afterwards the learn file has learned from the games
# (its content changed) and still has its fixed size.
#   book-match.sh BUILD_DIR OUT_DIR
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd) out=$2
learnFile="$out/first/tw-C10.3.bin"
rm -rf "$out"
mkdir -p "$out/first"
cp "$root/tests/data/speedtest_games.pgn" "$out/first/games.pgn"
(cd "$out/first" && "$build/engine/tarnwick" makeBook </dev/null >makeBook.txt 2>&1) ||
    { echo "FAILED: makeBook ended with an error:"; cat "$out/first/makeBook.txt"; exit 1; }
sizeOf() { stat -c %s "$1"; }
[ "$(sizeOf "$learnFile")" -eq 12582912 ] || { echo "FAILED: makeBook wrote $(sizeOf "$learnFile") bytes"; exit 1; }
before=$(cksum <"$learnFile")

"$root/tools/xboard-match.sh" -b "$build" -o "$out" -g 2 -t 10 -i 0.1 "tarnwick -learn" fairymax
status=$?
[ $status -eq 0 ] || exit $status

[ "$(sizeOf "$learnFile")" -eq 12582912 ] ||
    { echo "FAILED: the learn file has $(sizeOf "$learnFile") bytes after the match"; exit 1; }
[ "$(cksum <"$learnFile")" != "$before" ] || { echo "FAILED: the learn file did not change"; exit 1; }
echo "learn file: changed by the games, 12582912 bytes"
