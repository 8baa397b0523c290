#!/usr/bin/env bash
# Scid, a real UCI interface that never sends "isready" before it analyses,
# analyses with relayo and tarnwick: under Xvfb with openbox, a fresh Scid
# whose only engine entry is relayo (the default entry: no options, UCI)
# opens its first analysis pane at start; F4 starts the analysis there.
# Scid's own engine log must then show tarnwick's lines through relayo, no
# answer nobody asked for, and a bestmove after F4 stops it. Skips (status
# 77) when Scid, Xvfb, openbox or xdotool cannot be found.
#
#   scid_analysis.sh RELAYO TARNWICK
set -u
relayo=$(realpath "$1")
tarnwick=$(realpath "$2")

source "$(dirname "$0")/gui_session.sh"
needPrograms /usr/games/scid Xvfb openbox xdotool xdpyinfo
log="$work/engine/Relayo.log"
startDisplay

mkdir -p "$work/home/.scid4.7/config" "$work/engine"
scidLog="$work/home/.scid4.7/log/engine1.log"
printf '[OPTIONS]\nProgram=%s\nInitTime=1\nLogfile=true\n' "$tarnwick" >"$work/engine/Relayo.eng"
cat >"$work/home/.scid4.7/config/engines.dat" <<ENGINES
engine {
  Name Relayo
  Cmd  $relayo
  Args {}
  Dir  $work/engine
  Elo  0
  Time 0
  URL  {}
  UCI 1
  UCIoptions {}
}
ENGINES

(cd "$work" && exec /usr/games/scid >"$work/scid.log" 2>&1) &
pids+=($!)

logShows() { grep -q -- "$2" "$1" 2>/dev/null; }
poll 600 has_window "^Scid - " || fail "Scid did not open its window"
# Scid's first layout holds the analysis pane of engine 1, which starts the
# engine and asks it "uci" at once.
poll 600 logShows "$log" "C< uciok" || fail "Scid never started relayo"
xdotool windowactivate --sync "$(window "^Scid - ")" key F4 2>/dev/null
poll 300 logShows "$log" "C> go infinite" || fail "F4 did not start the analysis"

# tarnwick's own lines, with a variation, as Scid read them.
poll 300 grep -q -E "^Engine: info depth [0-9]+ .* pv " "$scidLog" ||
    fail "Scid's analysis got no line of the engine's; Scid's log:
$(grep -v "option name" "$scidLog" 2>/dev/null | sed 's/^/  /' | tail -20)"

# Stopped with F4 again: the answer is a bestmove after the stop.
xdotool windowactivate --sync "$(window "^Scid - ")" key F4 2>/dev/null
poll 300 logShows "$scidLog" "^Scid  : stop" || fail "F4 did not stop the analysis"
poll 100 grep -q "^Engine: bestmove " "$scidLog" || fail "no bestmove after stop"

# Scid asked "isready" nowhere before the search: no "readyok" may have come;
# and no "bestmove" before its "stop".
if ! grep -q "^Scid  : isready" "$scidLog" && grep -q "^Engine: readyok" "$scidLog"; then
    fail "a readyok nobody asked for"
fi
firstStop=$(grep -n "^Scid  : stop" "$scidLog" | head -1 | cut -d: -f1)
firstBestmove=$(grep -n "^Engine: bestmove " "$scidLog" | head -1 | cut -d: -f1)
[ "$firstBestmove" -gt "$firstStop" ] || fail "a bestmove before the analysis was stopped"
if grep -a ": C< " "$log" | grep -v -E ": C< (id |option |uciok|readyok|info |bestmove )"; then
    fail "relayo wrote a line that is not UCI"
fi
echo "Scid analysed with relayo and tarnwick (Scid's engine log):"
grep -E "^(Scid  :|Engine: (info depth 1[0-9]|bestmove))" "$scidLog" | head -12
exit 0
