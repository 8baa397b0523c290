#!/usr/bin/env bash
# ChessX, a real UCI interface, analyses with relayo and tarnwick: under
# Xvfb with openbox, xdotool opens ChessX's first analysis pane and starts
# it; relayo's log must then show the whole exchange (uci, isready,
# position, go, info, bestmove). Skips (status 77) when ChessX, Xvfb,
# openbox or xdotool cannot be found.
#
#   chessx_analysis.sh RELAYO TARNWICK
set -u
relayo=$(realpath "$1")
tarnwick=$(realpath "$2")

source "$(dirname "$0")/gui_session.sh"
needPrograms /usr/games/chessx Xvfb openbox xdotool xdpyinfo
log="$work/engine/Relayo.log"
startDisplay
mkdir -p "$work/home/.config/chessx" "$work/engine"
printf '[OPTIONS]\nProgram=%s\nInitTime=1\nLogfile=true\n' "$tarnwick" >"$work/engine/Relayo.eng"
cat >"$work/home/.config/chessx/chessx.ini" <<INI
[Engines]
0\\Name=Relayo
0\\Command=$relayo
0\\Options=
0\\Directory=$work/engine
0\\Protocol=UCI
INI

(cd "$work" && exec /usr/games/chessx >"$work/chessx.log" 2>&1) &
pids+=($!)

poll 600 has_window "ChessX" || fail "ChessX did not open its window"
# A fresh ChessX offers to download a database: no.
if poll 100 has_window "Load Database"; then
    xdotool windowactivate --sync "$(window "Load Database")" key Escape 2>/dev/null
    poll 100 no_window "Load Database" || fail "the database dialog stayed open"
fi

# Ctrl+F2 opens the first analysis pane, as a small floating window in the
# top left corner; its button starts the analysis with the only engine
# configured. A loaded machine may draw it late: each round presses the key
# (which toggles the pane) and clicks a few times.
started=no
for _ in 1 2 3; do
    main=$(window "ChessX")
    [ -n "$main" ] && xdotool windowactivate --sync "$main" key ctrl+F2 2>/dev/null
    for _ in 1 2 3 4; do
        sleep 0.5
        xdotool mousemove 136 54 click 1 2>/dev/null
        if poll 40 test -s "$log"; then
            started=yes
            break 2
        fi
    done
done
[ "$started" = yes ] || fail "ChessX never started relayo"

poll 300 grep -q "C< bestmove " "$log" || fail "no bestmove within 30 s"
for entry in "C> uci" "C< uciok" "C> isready" "C< readyok" "C> position " "C> go" \
    "C< info depth " "C< bestmove "; do
    grep -q -- ": $entry" "$log" || fail "relayo's log lacks \"$entry\""
done
grep -q ": S> move " "$log" || fail "the engine never moved"
# ChessX sends "stop" before every position: with no search running it must
# not be answered, so the first bestmove follows the first go.
first_go=$(grep -n ": C> go" "$log" | head -1 | cut -d: -f1)
first_bestmove=$(grep -n ": C< bestmove " "$log" | head -1 | cut -d: -f1)
[ "$first_bestmove" -gt "$first_go" ] || fail "a bestmove before any go"
if grep -a ": C< " "$log" | grep -v -E ": C< (id |option |uciok|readyok|info |bestmove )"; then
    fail "relayo wrote a line that is not UCI"
fi
echo "ChessX analysed with relayo and tarnwick:"
grep -a -E ": C(>|< (info depth 1[0-9]|bestmove))" "$log" | grep -v option | head -12
exit 0
