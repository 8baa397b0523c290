#!/usr/bin/env bash
# Soak test (not part of CI): many fast games of tarnwick under XBoard
# against Fairy-Max and Phalanx, directly and with relayo in front of
# tarnwick (through PolyGlot), counting bad endings by kind and the score.
#
#   tools/soak.sh [-n GAMES_PER_PAIRING] [-j PARALLEL] [-t BASE] [-i INC] [-m MOVES] [-o DIR]
#                 [-b BUILD]
#
# Defaults: 50 games per pairing (four pairings: 200 games), 2 matches at
# a time, 10 s + 0.1 s per move; with -m, BASE seconds per MOVES moves and
# no increment (tools/xboard-match.sh -m). Each pairing is played in matches of 10
# games; pondering is on for tarnwick in every other match. Results and all
# logs stay in DIR (default: a new temporary directory); the programs come
# from BUILD (default build/release).
set -uo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
perPairing=50 parallel=2 base=10 increment=0.1 moves=0 out="" build="$here/build/release"
while getopts "n:j:t:i:m:o:b:" flag; do
    case $flag in
    n) perPairing=$OPTARG ;;
    j) parallel=$OPTARG ;;
    t) base=$OPTARG ;;
    i) increment=$OPTARG ;;
    m) moves=$OPTARG ;;
    o) out=$OPTARG ;;
    b) build=$(cd "$OPTARG" && pwd) ;;
    *) sed -n '2,/^set -uo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2; exit 2 ;;
    esac
done
[ -n "$out" ] || out=$(mktemp -d "${TMPDIR:-/tmp}/soak.XXXXXX")
mkdir -p "$out"
out=$(cd "$out" && pwd)

pairings=("tarnwick fairymax" "tarnwick phalanx" "relayo:tarnwick fairymax" "relayo:tarnwick phalanx")
matchSize=10
jobs=()
for pairing in "${pairings[@]}"; do
    for ((played = 0, n = 0; played < perPairing; played += matchSize, n++)); do
        size=$((perPairing - played < matchSize ? perPairing - played : matchSize))
        ponder=none
        [ $((n % 2)) -eq 1 ] && ponder=first
        jobs+=("$size $ponder ${pairing// /-}-$n $pairing")
    done
done

started=$(date +%s)
echo "soak: ${#jobs[@]} matches, $((perPairing * ${#pairings[@]})) games, $parallel at a time, logs in $out"
printf '%s\n' "${jobs[@]}" | xargs -P "$parallel" -L 1 bash -c '
    size=$0 ponder=$1 name=$2 first=$3 second=$4
    "'"$here"'/tools/xboard-match.sh" -g "$size" -t '"$base"' -i '"$increment"' -m '"$moves"' -p "$ponder" -b "'"$build"'" \
        -o "'"$out"'/$name" "$first" "$second" >"'"$out"'/$name.txt" 2>&1
    echo "$name: $(tail -1 "'"$out"'/$name.txt")"
'

# Totals over every game line of every match.
awk -v seconds=$(($(date +%s) - started)) '
/^game [0-9]+:/ {
    games++
    bad = /BAD ENDING/
    if (bad && /[Ii]llegal/) illegal++
    else if (bad && /[Tt]ime|[Ff]lag/) time++
    else if (bad && /[Ee]xit|[Cc]rash|[Kk]illed|[Ee]rror writing/) crash++
    else if (bad) other++
    # "game N: WHITE - BLACK RESULT {reason}"
    line = $0; sub(/^game [0-9]+: /, "", line); sub(/ \{.*$/, "", line)
    result = line; sub(/^.* /, "", result); sub(/ [^ ]*$/, "", line)
    split(line, who, / - /)
    tw = who[1] ~ /Tarnwick|Relayo/ ? 1 : (who[2] ~ /Tarnwick|Relayo/ ? 2 : 0)
    # Whose flag fell: tarnwick'"'"'s, or its opponent'"'"'s.
    if (bad && /[Tt]ime|[Ff]lag/ && !/[Ii]llegal/) {
        loser = /[Ww]hite wins on time|[Bb]lack (loses|lost) on time/ ? 2 : (/[Bb]lack wins on time|[Ww]hite (loses|lost) on time/ ? 1 : 0)
        if (loser == tw) twTime++
    }
    pairing = FILENAME; sub(/^.*\//, "", pairing); sub(/-[0-9]+\.txt$/, "", pairing)
    seen[pairing] = 1
    if (result == "1/2-1/2") { draws++; d[pairing]++ }
    else if ((result == "1-0" && tw == 1) || (result == "0-1" && tw == 2)) { wins++; w[pairing]++ }
    else if (result == "1-0" || result == "0-1") { losses++; l[pairing]++ }
}
/^FAILED: only/ { unfinished++ }
END {
    for (p in seen) printf "soak: %s: +%d =%d -%d\n", p, w[p], d[p], l[p]
    printf "soak: %d games in %d s: tarnwick (directly and through relayo) +%d =%d -%d\n", games, seconds, wins, draws, losses
    printf "soak: crashes %d, illegal moves %d, time losses %d (tarnwick %d, its opponents %d), other bad endings %d, matches cut short %d\n", crash, illegal, time, twTime, time - twTime, other, unfinished
}' "$out"/*-[0-9]*.txt | tee "$out/summary.txt"
