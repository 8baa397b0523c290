#!/usr/bin/env bash
# The match checker of tools/xboard-match.sh on saved games: the proper
# endings pass, and each bad ending (and a missing game) fails the match.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
endings="$root/tests/real_clients/endings"
failures=0
expect() {
    local wanted=$1 games=$2 file=$3 output status
    output=$("$root/tools/xboard-match.sh" -g "$games" -c "$endings/$file")
    status=$?
    if [ $status -ne "$wanted" ]; then
        echo "FAILED: $file ($games games) gave status $status, not $wanted:"
        echo "$output"
        failures=$((failures + 1))
    fi
}
expect 0 7 proper.pgn
expect 1 8 proper.pgn # a game short
for bad in time-loss illegal-move crash protocol-error false-claim unfinished; do
    expect 1 1 $bad.pgn
done
[ $failures -eq 0 ] && echo "match checker: all endings classified as expected"
exit $((failures > 0))
