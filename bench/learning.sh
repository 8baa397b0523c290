#!/bin/bash
# Does learning pay? A match in learn mode against a Debian engine under
# XBoard, scored by halves.
#
#   bench/learning.sh [GAMES] [SECONDS]    (default 40 games, 10 s per side)
#
# Builds a Release engine in build/bench-learning and plays GAMES games
# against PEER (default /usr/games/hoichess; Fairy-Max or Sjeng work the
# same way, PEER=/usr/games/fairymax) with colours alternating, XBoard
# running without a display under xvfb-run. The engine starts in learn mode
# (a settings file with "learn" in its empty directory), learns from every
# result and saves its learn file when XBoard ends it. Prints the engine's
# score in the first and in the second half of the match and the learned
# positions. Needs xboard, xvfb and the peer (apt-get install xboard xvfb
# hoichess). Not part of the test suite; the figures are measurements.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/bench-learning"
games=${1:-40}
seconds=${2:-10}
peer=${PEER:-/usr/games/hoichess}

for tool in /usr/games/xboard xvfb-run "$peer"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "learning bench: $tool is missing (apt-get install xboard xvfb hoichess)" >&2
        exit 1
    fi
done

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target tarnwick -j"$(nproc)" >/dev/null
engine="$build/engine/tarnwick"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/engine" "$scratch/home"
echo learn >"$scratch/engine/tw-C10.3.ini"
: >"$scratch/xboard.ini"

# XBoard reads and writes its settings in the home directory: a home and a
# settings file of its own keep the user's settings out of the match and
# the match out of them.
HOME="$scratch/home" xvfb-run -a /usr/games/xboard -settingsFile "$scratch/xboard.ini" \
    -saveSettingsOnExit false -noGUI -popupExitMessage false \
    -fcp "$engine" -fd "$scratch/engine" -scp "$peer" \
    -matchGames "$games" -tc "0:$seconds" -inc 0 -xponder \
    -adjudicateLossThreshold 0 -saveGameFile "$scratch/games.pgn" >"$scratch/xboard.out" 2>&1

# The engine's points per game, in order, from the saved games.
awk '
    /^\[White / { white = ($0 ~ /Tarnwick/) }
    /^\[Result / {
        if ($0 ~ /"1-0"/) print (white ? 1 : 0)
        else if ($0 ~ /"0-1"/) print (white ? 0 : 1)
        else if ($0 ~ /"1\/2-1\/2"/) print 0.5
    }' "$scratch/games.pgn" >"$scratch/points"
played=$(wc -l <"$scratch/points")
half=$((played / 2))
score() { awk -v from="$1" -v to="$2" 'NR >= from && NR <= to { s += $1; n++ } END { printf "%.1f / %d", s, n }' "$scratch/points"; }

echo "Learning match: $played games against $(basename "$peer"), ${seconds} s per side"
echo "  first half : $(score 1 "$half")"
echo "  second half: $(score $((half + 1)) "$played")"
cd "$scratch/engine"
printf 'book\nquit\n' | "$engine" | sed -n 's/^Book: \(.*\) $/  \1/p' | tail -n 2
