#!/usr/bin/env bash
# Plays a match between two engines under XBoard (in a virtual X server) and
# checks how every game ended: by mate, a draw rule, adjudication or
# resignation. A game lost on time, stopped by an illegal move, a crash or a
# protocol error, or a match that does not finish in time, fails the run.
#
#   tools/xboard-match.sh [options] FIRST SECOND
#
# FIRST and SECOND name an engine:
#   tarnwick             the engine built here ("tarnwick -learn" and the
#                        like: with those options)
#   fairymax, phalanx, gnuchess, hoichess, sjeng
#                        Debian's engines (from /usr/games)
#   /path/to/program     any other xboard engine
#   relayo:ENGINE        relayo in front of ENGINE (one of the above), run by
#                        XBoard as a UCI engine through PolyGlot
# Options:
#   -g GAMES     games to play (default 2; colours alternate)
#   -t SECONDS   base time per side (default 10)
#   -i SECONDS   increment per move, may be fractional (default 0.1)
#   -m MOVES     moves per time control: the base time comes again every
#                MOVES moves, and there is no increment (-i is ignored)
#   -p WHO       pondering: none (default), first, second or both
#   -o DIR       where the PGN, XBoard's debug file and the logs go
#                (default: a new temporary directory)
#   -r TRIES     tries for a match whose engine never answers its first
#                commands (default 1); if it still has not answered, the
#                run ends with status 77 and names the peer as the cause
#   -b DIR       the build directory holding engine/tarnwick and
#                adapter/relayo (default: build/release)
#   -c PGN       play nothing: check the endings of the games of PGN as
#                those of a match of GAMES games (no engines are named)
#   -x ARGS      more XBoard options, split at blanks (an opening book,
#                the engines' names in the PGN, ...)
#
# Prints one line per game and the score (also kept in DIR/report.txt).
# Exit status: 0 all games ended properly, 1 a game did not, 2 wrong usage,
# 77 a program is missing or a peer never answered (the caller treats this
# as "skipped"). Pondering of a UCI side is left to XBoard and PolyGlot.
set -uo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
games=2 base=10 increment=0.1 moves=0 ponder=none out="" tries=1 build="$here/build/release" checkOnly="" extra=""
usage() {
    sed -n '2,/^set -uo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2
    exit 2
}
while getopts "g:t:i:m:p:o:r:b:c:x:h" flag; do
    case $flag in
    g) games=$OPTARG ;;
    t) base=$OPTARG ;;
    i) increment=$OPTARG ;;
    m) moves=$OPTARG ;;
    p) ponder=$OPTARG ;;
    o) out=$OPTARG ;;
    r) tries=$OPTARG ;;
    b) build=$(cd "$OPTARG" && pwd) ;;
    c) checkOnly=$OPTARG ;;
    x) extra=$OPTARG ;;
    *) usage ;;
    esac
done
shift $((OPTIND - 1))
[ -n "$checkOnly" ] && [ $# -eq 0 ] || [ $# -eq 2 ] || usage
case $ponder in none | first | second | both) ;; *) usage ;; esac
[[ $games =~ ^[0-9]+$ && $tries =~ ^[0-9]+$ && $base =~ ^[0-9]+$ && $moves =~ ^[0-9]+$ ]] || usage
[[ $increment =~ ^[0-9]+(\.[0-9]+)?$ ]] || usage

# One line per game from the PGN: the players, the result and the note of
# XBoard on how the game ended; then the score. Fails when a game ended
# badly, games are missing or XBoard itself failed.
checkGames() {
    if [ $status -ne 0 ]; then
        echo "FAILED: XBoard ended with status $status (124: the match did not finish in ${limit}s); logs in $(dirname "$pgn")"
    fi
    if [ ! -f "$pgn" ]; then
        echo "FAILED: no games were saved; logs in $(dirname "$pgn")"
        return 1
    fi
    awk -v expected="$games" -v status="$status" '
function finish() {
    if (white == "") return
    n++
    # the last brace comment of the movetext is the note of XBoard on the ending
    reason = ""
    text = movetext
    while (match(text, /\{[^}]*\}/)) { reason = substr(text, RSTART + 1, RLENGTH - 2); text = substr(text, RSTART + RLENGTH) }
    ok = result != "*" && reason ~ /[Mm]ate|[Rr]epetition|50|[Ff]ifty|[Ii]nsufficient|[Ss]talemate|[Dd]raw|[Aa]djudication|[Rr]esign/ &&
         reason !~ /[Ii]llegal|[Tt]ime|[Ff]lag|[Ff]alse|[Cc]rash|[Ee]xit|[Ee]rror|[Dd]isconnect|[Kk]illed/
    printf "game %d: %s - %s %s {%s}%s\n", n, white, black, result, reason, ok ? "" : "  <- BAD ENDING"
    if (!ok) bad++
    if (result == "1-0") score[white] += 1
    else if (result == "0-1") score[black] += 1
    else if (result == "1/2-1/2") { score[white] += 0.5; score[black] += 0.5 }
    players[white] = 1; players[black] = 1
    white = ""; movetext = ""
}
/^\[White "/ { finish(); white = substr($0, 9, length($0) - 10) }
/^\[Black "/ { black = substr($0, 9, length($0) - 10) }
/^\[Result "/ { result = substr($0, 10, length($0) - 11) }
/^[^[]/ { movetext = movetext " " $0 }
END {
    finish()
    text = ""
    for (p in players) text = text sprintf("%s%s %g", text == "" ? "" : ", ", p, score[p])
    printf "score after %d of %d games: %s\n", n, expected, text
    if (n < expected) printf "FAILED: only %d of %d games were played\n", n, expected
    exit (bad > 0 || n < expected || status != 0) ? 1 : 0
}' "$pgn"
}

if [ -n "$checkOnly" ]; then
    status=0 pgn=$checkOnly
    checkGames
    exit
fi

export PATH="/usr/games:$PATH"
skip() {
    echo "SKIPPED: $*"
    exit 77
}
for tool in xboard xvfb-run timeout awk; do
    command -v "$tool" >/dev/null || skip "'$tool' is not installed (tools/install-deps.sh --tests installs it)"
done

if [ -z "$out" ]; then
    out=$(mktemp -d "${TMPDIR:-/tmp}/xboard-match.XXXXXX")
fi
mkdir -p "$out"
out=$(cd "$out" && pwd)
pgn="$out/games.pgn"

# The xboard command line of a Debian engine.
peerCommand() {
    case $1 in
    /*) [ -x "$1" ] && echo "$1" ;;
    fairymax) echo "fairymax" ;;
    phalanx) echo "phalanx" ;;
    gnuchess) echo "gnuchess --xboard" ;;
    hoichess) echo "hoichess" ;;
    sjeng) echo "sjeng" ;;
    *) return 1 ;;
    esac
}

# Sets program (the command XBoard starts), uci (true/false) and
# directory (where it runs) for one side.
describe() {
    local spec=$1 side=$2
    directory="$out/$side"
    mkdir -p "$directory"
    uci=false
    # Fairy-Max 5.0b crashes now and then on the "computer" command that
    # XBoard sends in matches: it is sent an empty string instead.
    computerString=computer
    [ "$spec" = fairymax ] && computerString=""
    case $spec in
    tarnwick | "tarnwick "*)
        program="$build/engine/tarnwick"
        [ -x "$program" ] || skip "$program is not built"
        program+=${spec#tarnwick}
        ;;
    relayo:*)
        local behind=${spec#relayo:} engine
        if [ "$behind" = tarnwick ]; then
            engine="$build/engine/tarnwick"
            [ -x "$engine" ] || skip "$engine is not built"
        else
            engine=$(peerCommand "$behind") || usage
            command -v "${engine%% *}" >/dev/null || skip "'${engine%% *}' is not installed"
            engine="$(command -v "${engine%% *}")${engine#"${engine%% *}"}"
        fi
        [ -x "$build/adapter/relayo" ] || skip "$build/adapter/relayo is not built"
        command -v polyglot >/dev/null || skip "'polyglot' is not installed"
        # The engine starts through a wrapper that records its process id:
        # an engine left running after the match (relayo is ended by
        # XBoard without waiting for it) is stopped by endEngines.
        cat >"$directory/engine.sh" <<EOF
#!/bin/sh
echo \$\$ >>"$directory/engine.pids"
exec $engine
EOF
        chmod +x "$directory/engine.sh"
        engine="$directory/engine.sh"
        cat >"$directory/Relayo.eng" <<EOF
[ENGINE]
Name=Relayo $behind

[OPTIONS]
Program=$engine
Logfile=true
TerminateHard=true
EOF
        program="$build/adapter/relayo"
        uci=true
        ;;
    *)
        program=$(peerCommand "$spec") || usage
        command -v "${program%% *}" >/dev/null || skip "'${program%% *}' is not installed"
        ;;
    esac
    # A side that must not ponder gets "easy" in place of XBoard's "hard".
    if [ "$ponder" != both ] && [ "$ponder" != "$side" ] && [ "$ponder" != none ] && ! $uci; then
        cat >"$directory/no-ponder.sh" <<EOF
#!/bin/sh
sed -u 's/^hard\$/easy/' | $program
EOF
        chmod +x "$directory/no-ponder.sh"
        program="$directory/no-ponder.sh"
    fi
}

describe "$1" first
firstProgram=$program firstUci=$uci firstDir=$directory firstComputer=$computerString
describe "$2" second
secondProgram=$program secondUci=$uci secondDir=$directory secondComputer=$computerString

ponderFlag=-xponder
[ "$ponder" != none ] && ponderFlag=-ponder

# Seconds one game may take at most: both clocks used up over a long game,
# plus time to start and stop the engines.
perGame=$(awk -v b="$base" -v i="$increment" -v m="$moves" '
    BEGIN { printf "%d", (m > 0 ? 2 * b * int(250 / m + 1) : 2 * (b + 150 * i)) + 30 }')
# The clock: base time and increment, or base time per MOVES moves.
clockFlags=(-tc "$((base / 60)):$(printf %02d $((base % 60)))" -inc "$increment")
[ "$moves" -gt 0 ] && clockFlags=(-tc "$((base / 60)):$(printf %02d $((base % 60)))" -mps "$moves" -inc -1)
limit=$((games * perGame + 30))

# Whether an engine of this run never answered its first commands: its
# side's log (relayo's, or XBoard's debug file for an xboard engine) shows
# neither a feature line nor a move from it, or (behind relayo) its first
# feature line came more than 5 s after its start, or only after the first
# "go" and it then never moved: the engine hung at its start and then lost
# on time. A greeting alone does not count: GNU Chess
# prints "Chess" and then sometimes hangs at its start.
silentPeer() {
    local side dir uciFlag
    for side in first second; do
        if [ $side = first ]; then dir=$firstDir uciFlag=$firstUci; else dir=$secondDir uciFlag=$secondUci; fi
        if $uciFlag; then
            awk -F': ' '
                !found && $2 ~ /^S> (feature|move) / { found = 1; first = $1 + 0 }
                !go && $2 ~ /^C> go/ { go = $1 + 0 }
                $2 ~ /^S> move / { moved = 1 }
                END { exit !found || first > 5 || (!moved && go && first > go) }' \
                "$dir/Relayo.log" 2>/dev/null || { echo "$side"; return 0; }
        else
            grep -qE "<$side *: (feature|move) " "$out/xboard.debug" 2>/dev/null || { echo "$side"; return 0; }
        fi
    done
    return 1
}

runMatch() {
    rm -f "$out/games.pgn" "$out/report.txt" "$out/xboard.debug" "$firstDir/Relayo.log" "$secondDir/Relayo.log"
    local uciFlags=()
    $firstUci && uciFlags+=(-fUCI)
    $secondUci && uciFlags+=(-sUCI)
    (
        cd "$out" || exit 1
        timeout -k 10 "$limit" xvfb-run -a -s "-screen 0 1024x768x24" \
            xboard -fcp "$firstProgram" -fd "$firstDir" -scp "$secondProgram" -sd "$secondDir" \
            "${uciFlags[@]}" -firstComputerString "$firstComputer" -secondComputerString "$secondComputer" \
            -adapterCommand 'polyglot -noini -log true -lf polyglot.log -ec "%fcp" -ed "%fd"' \
            -mm -mg "$games" "${clockFlags[@]}" "$ponderFlag" \
            -sgf "$out/games.pgn" -debug -nameOfDebugFile "$out/xboard.debug" \
            -xexit -xpopup -autoflag -testClaims true -checkMates true -materialDraws true \
            -trivialDraws true -adjudicateLossThreshold -1000 -adjudicateDrawMoves 200 \
            -saveSettingsOnExit false -settingsFile /dev/null -soundProgram "" $extra \
            >"$out/xboard.out" 2>&1
    )
}

# Stops the engines that relayo started and left running.
endEngines() {
    local pid
    for pid in $(cat "$firstDir/engine.pids" "$secondDir/engine.pids" 2>/dev/null); do
        kill "$pid" 2>/dev/null
    done
    rm -f "$firstDir/engine.pids" "$secondDir/engine.pids"
}


for ((try = 1, serverTries = 1; ; try++)); do
    runMatch
    status=$?
    endEngines
    # Two matches started at once may pick the same free X display; the one
    # whose server then fails to start is played again.
    if grep -q 'Xvfb failed to start' "$out/xboard.out" && [ $serverTries -lt 5 ]; then
        echo "retrying: the virtual X server did not start"
        ((try--, serverTries++))
        continue
    fi
    report=$(checkGames) && { echo "$report" | tee "$out/report.txt"; exit 0; }
    if ! peer=$(silentPeer); then
        echo "$report"
        exit 1
    fi
    [ $peer = first ] && spec=$1 || spec=$2
    if [ "$try" -ge "$tries" ]; then
        echo "$report"
        skip "$spec never answered its first commands in $tries tries: a fault of the peer, not of this match (logs in $out)"
    fi
    echo "retrying: $spec never answered its first commands"
done
