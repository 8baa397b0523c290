#!/usr/bin/env bash
# Strength of the parallel search: tarnwick with N threads against tarnwick
# with one thread, under XBoard with real clocks (tools/xboard-match.sh, no
# pondering), the openings drawn by XBoard from a Polyglot book for the
# first moves of each side, colours alternating from game to game. Prints
# the score of the N-thread side and its Elo difference with a 95% error
# bar; any game lost on time, stopped by an illegal move or a crash fails
# the run.
#
#   bench/smp-match.sh [-n THREADS] [-g GAMES] [-j MATCHES] [-t SECONDS]
#                      [-i SECONDS] [-k BOOK] [-d MOVES] [-o DIR]
#
#   -n THREADS   threads of the stronger side (default 4)
#   -g GAMES     games in all (default 200), shared out over the matches
#   -j MATCHES   matches played at the same time (default 1). Without
#                pondering only the side to move thinks, so one match keeps
#                at most THREADS processors busy.
#   -t, -i       base time and increment per side (default 10 and 0.1)
#   -k BOOK      the Polyglot book (default GNU Chess's, Debian package
#                gnuchess-book)
#   -d MOVES     book moves of each side (default 8)
#   -o DIR       where the games and logs go (default: a new temporary
#                directory)
#
# XBoard tells every engine "cores" (its own setting, the same for both
# sides): each side runs behind a filter that drops that line, so that its
# command-line -cores stands. Each match runs in a session of its own
# (setsid): where the kernel shares the processors out by session, the
# matches then do not share one session's part, nor with the shell's other
# work. On a loaded machine a side gets fewer processors than threads; the
# nodes per second in XBoard's debug file (match-*/xboard.debug) show it.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
threads=4 games=200 matches=1 base=10 increment=0.1 depth=8 out=""
book=/usr/share/games/gnuchess/book.bin
usage() {
    sed -n '2,/^set -uo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2
    exit 2
}
while getopts "n:g:j:t:i:k:d:o:h" flag; do
    case $flag in
    n) threads=$OPTARG ;;
    g) games=$OPTARG ;;
    j) matches=$OPTARG ;;
    t) base=$OPTARG ;;
    i) increment=$OPTARG ;;
    k) book=$OPTARG ;;
    d) depth=$OPTARG ;;
    o) out=$OPTARG ;;
    *) usage ;;
    esac
done
[[ $threads =~ ^[0-9]+$ && $games =~ ^[0-9]+$ && $matches =~ ^[1-9][0-9]*$ ]] || usage
[ -f "$book" ] || { echo "no opening book at $book (apt-get install gnuchess-book, or -k BOOK)"; exit 77; }
[ -n "$out" ] || out=$(mktemp -d "${TMPDIR:-/tmp}/smp-match.XXXXXX")
mkdir -p "$out"
out=$(cd "$out" && pwd)

build="$root/build/bench"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target tarnwick -j 4 >/dev/null || exit 1
# The games run on a copy: a rebuild meanwhile does not change the players.
cp "$build/engine/tarnwick" "$out/tarnwick"

strong="Tarnwick-${threads}t" weak="Tarnwick-1t"
side() {
    local script="$out/$1.sh"
    printf '#!/bin/sh\nsed -u "/^cores /d" | "%s" -cores %s\n' "$out/tarnwick" "$2" >"$script"
    chmod +x "$script"
    echo "$script"
}
strongSide=$(side "$strong" "$threads")
weakSide=$(side "$weak" 1)

echo "$strong against $weak: $games games at ${base}s + ${increment}s, $matches at a time, logs in $out"
pids=()
for ((m = 1; m <= matches; m++)); do
    # Every match plays an even share, so that colours stay balanced.
    share=$((games / matches / 2 * 2))
    [ $m -eq 1 ] && share=$((games - (matches - 1) * share))
    setsid "$root/tools/xboard-match.sh" -g "$share" -t "$base" -i "$increment" -b "$build" -o "$out/match-$m" \
        -x "-fn $strong -sn $weak -usePolyglotBook true -polyglotBook $book -bookDepth $depth -firstHasOwnBookUCI false -secondHasOwnBookUCI false" \
        "$strongSide" "$weakSide" >"$out/match-$m.txt" 2>&1 &
    pids+=($!)
done
status=0
for ((m = 1; m <= matches; m++)); do
    wait "${pids[m - 1]}" || status=1
    grep -E "BAD ENDING|FAILED|SKIPPED" "$out/match-$m.txt"
done

cat "$out"/match-*/games.pgn >"$out/games.pgn" 2>/dev/null
awk -v strong="$strong" '
/^\[White "/ { white = substr($0, 9, length($0) - 10) }
/^\[Result "/ {
    result = substr($0, 10, length($0) - 11)
    if (result == "1/2-1/2") draws++
    else if ((result == "1-0") == (white == strong) && result != "*") wins++
    else if (result != "*") losses++
}
END {
    n = wins + draws + losses
    if (n == 0) { print "no games were played"; exit 1 }
    p = (wins + draws / 2) / n
    variance = (wins * (1 - p) ^ 2 + draws * (0.5 - p) ^ 2 + losses * p ^ 2) / n
    margin = 1.96 * sqrt(variance / n)
    printf "%s: +%d =%d -%d of %d games, score %.1f%%, Elo %s (95%%: %s to %s)\n", strong,
        wins, draws, losses, n, 100 * p, elo(p), elo(p - margin), elo(p + margin)
}
function elo(s) {
    if (s <= 0) return "-inf"
    if (s >= 1) return "+inf"
    return sprintf("%+.0f", -400 * log(1 / s - 1) / log(10))
}' "$out/games.pgn" | tee "$out/result.txt"
exit $status
