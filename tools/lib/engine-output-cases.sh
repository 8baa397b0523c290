# Engine output cases shared by the parity checks (tools/check-i386.sh,
# tools/check-windows.sh): the same perft, speed-test, xboard and book work
# run by two builds of the engine, the timing figures filtered out, and the
# rest compared byte for byte (a carriage return before a line feed aside).
#
# The sourcing script sets data_dir (tests/data), work (a scratch folder,
# holding games.pgn for the book case) and log_tag (the prefix of its
# messages), and calls compare_engines with
# the names of two arrays that hold the command starting each build of the
# engine (the program, or for instance wine and the program).

# Perft over the position file: the nodes-per-second column of each line and
# the time and rate of the total line are timing.
normalise_perft_suite() {
    sed -E -e 's/; [0-9]+ nodes\/s; /; /' \
        -e 's/^(Total: [0-9]+ nodes) in [0-9]+\.[0-9]+ s, [0-9]+ nodes\/s$/\1/'
}

# Perft divide: only the rate line is timing.
normalise_divide() {
    sed -E -e '/^Nodes per second: [0-9]+$/d'
}

# Speed test searches:
# - the banner carries the build date and time of each program;
# - "Clock Ticks Used" and "Total Time" are elapsed milliseconds;
# - a thinking line's third column is the elapsed time in centiseconds (the
#   columns are joined by single blanks once it is taken out, since its
#   width moves the ones before it);
# - the table path's option line shows the folder given to "tbpath", which
#   each platform names its own way, and the thread count's option line
#   the processors each build sees, which under Wine need not be the count
#   the Linux build sees;
# - a fail-high note ("<iteration> <score> <time> <nodes> <move> !!") is only
#   printed once more than 5 centiseconds have passed, so whether it appears
#   at all is timing: such lines are dropped.
normalise_speedtest() {
    sed -E -e 's/^( Tarnwick [^ ]+) \([^)]*\) $/\1 (build stamp) /' \
        -e 's/^(feature option="Tablebase path -path ).*"$/\1(table folder)"/' \
        -e 's/^(feature option="Threads -spin [0-9]+ [0-9]+ )[0-9]+"$/\1(processors)"/' \
        -e 's/(Clock Ticks Used \(in Thousands\): )-?[0-9]+ $/\1(time) /' \
        -e '/^Total Time: -?[0-9]+$/d' \
        -e '/^ *[0-9]+ +-?[0-9]+ +-?[0-9]+ +[0-9]+ [^ ]+ !!$/d' \
        -e 's/^ *([0-9]+) +(-?[0-9]+) +-?[0-9]+ +([0-9]+) /\1 \2 (time) \3 /'
}

cases=()
declare -A case_args case_filter case_expect

add_case() {
    local name=$1 filter=$2 expect=$3
    shift 3
    cases+=("$name")
    case_filter[$name]=$filter
    case_expect[$name]=$expect
    case_args[$name]=$(printf '%q ' "$@")
}

add_case perft-suite normalise_perft_suite '^[0-9]+ passed, 0 failed$' \
    perft "$data_dir/perft.epd" 4
add_case divide-start normalise_divide '^Nodes: 197281$' \
    perft 4 "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
add_case divide-castling normalise_divide '^Nodes: 97862$' \
    perft 3 "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
add_case divide-en-passant normalise_divide '^Nodes: 674624$' \
    perft 5 "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"
add_case divide-promotions normalise_divide '^Nodes: 422333$' \
    perft 4 "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1"
add_case divide-pawn-on-seventh normalise_divide '^Nodes: 62379$' \
    perft 3 "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8"
add_case speedtest-depth-8 normalise_speedtest '^Total Nodes: [0-9]+$' \
    speedtest "$data_dir/speedtest_games.pgn" 8
add_case speedtest-depth-10 normalise_speedtest '^Total Nodes: [0-9]+$' \
    speedtest "$data_dir/speedtest_games.pgn" 10
add_case xboard-searches normalise_speedtest '^pong 1000$' xboard-session
add_case book-learning normalise_speedtest '^learn file sha256: [0-9a-f]{64}$' book-session

# Positions searched over the xboard protocol to a fixed depth: endings,
# promotions, mates, en passant and castled middlegames, with both sides to
# move, so that the evaluation terms and search paths the speed-test game
# does not reach are compared too.
xboard_positions=(
    "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1"
    "1K1k4/1P6/8/8/8/8/r7/2R5 w - - 0 1"
    "8/P7/8/8/8/8/7p/K6k b - - 0 1"
    "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4"
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3"
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
    "r2q1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/2KR1B1R b - - 0 10"
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1"
    "8/3k4/8/2PP4/8/8/5K2/8 b - - 0 1"
    "4k3/8/8/8/8/8/4P3/R3K2R w KQ - 0 1"
)
xboard_depth=10
line_timeout=600

# Drops the carriage return that a Windows program puts before each line
# feed.
strip_carriage_returns() {
    sed -e 's/\r$//'
}

# Reads lines from descriptor $1 into the transcript $out.stdout (of the
# caller) until one matches the pattern $2; notes it there when none does
# within $line_timeout seconds.
read_until() {
    local fd=$1 pattern=$2
    while IFS= read -r -t "$line_timeout" line <&"$fd"; do
        line=${line%$'\r'}
        printf '%s\n' "$line" >>"$out.stdout"
        [[ $line =~ $pattern ]] && return 0
    done
    echo "--- no line matching '$pattern' within $line_timeout s" >>"$out.stdout"
    return 1
}

# One xboard session: for each position the set-up commands and a "ping",
# then "go" once the "pong" shows they were all executed. Nothing more is
# sent until the engine's "move" has arrived, because the search executes any
# input waiting for it (a command arriving during a search would make the
# result depend on when it came). Standard input stays open until "quit":
# the engine quits when its input ends.
run_xboard_session() {
    local -n engine_command=$1
    local scratch=$2 out=$3
    local line number=0 fen status=0 completed=1
    : >"$out.stdout"
    coproc ENGINE { cd "$scratch" && exec "${engine_command[@]}" 2>"$out.stderr" 9>&-; }
    # shellcheck disable=SC2153 # ENGINE_PID is set by coproc
    local engine_pid=$ENGINE_PID from_engine=${ENGINE[0]} to_engine
    # A copy of the engine's input that subshells can use too (bash keeps a
    # coprocess's own descriptors out of subshells).
    exec {to_engine}>&"${ENGINE[1]}"
    wait_for() { read_until "$from_engine" "$1"; }
    # Written from a subshell that ignores SIGPIPE, so that an engine which
    # has died makes the write fail instead of ending this script.
    send() {
        (
            trap '' PIPE
            printf '%s\n' "$1" >&"$to_engine"
        ) 2>/dev/null || true
    }
    send "xboard"
    send "protover 2"
    # A table four times the default size, so that the index takes two more
    # bits of the key than in the speed test.
    send "hash 64"
    for fen in "${xboard_positions[@]}"; do
        number=$((number + 1))
        send "new"
        send "force"
        send "setboard $fen"
        send "sd $xboard_depth"
        send "ping $number"
        wait_for "^pong $number\$" || { completed=0; break; }
        send "go"
        wait_for '^move ' || { completed=0; break; }
    done
    # Marks that every search ended with a move.
    if [ $completed -eq 1 ]; then
        send "ping 1000"
        wait_for '^pong 1000$' || true
    fi
    send "quit"
    exec {to_engine}>&-
    # The rest of the output until the program closes it by ending; a read
    # status above 128 is the time-out, 1 the end of the output.
    local read_status=0
    while :; do
        IFS= read -r -t "$line_timeout" line <&"$from_engine" || read_status=$?
        [ $read_status -eq 0 ] || break
        printf '%s\n' "$line" >>"$out.stdout"
    done
    if [ $read_status -gt 128 ]; then
        echo "--- still running $line_timeout s after quit" >>"$out.stdout"
        kill "$engine_pid" 2>/dev/null || true
    fi
    wait "$engine_pid" || status=$?
    return $status
}

# The learn files' bytes after the same book building and the same learning
# game: makeBook over the games file (its progress lines compared too); and,
# in a folder of its own (a book would make the engine draw its moves at
# random), a game in learn mode in which the engine plays both sides at a
# fixed depth ("go" after every move), its result and "quit", which saves the
# file. The files' checksums end the transcript.
run_book_session() {
    local -n book_command=$1
    local scratch=$2 out=$3
    local line status=0 ply
    mkdir "$scratch/make" "$scratch/learn"
    cp "$work/games.pgn" "$scratch/make/games.pgn"
    (cd "$scratch/make" && timeout "$line_timeout" "${book_command[@]}" makeBook </dev/null \
        >"$out.stdout" 2>"$out.stderr" 9>&-) || status=$?
    echo "book file sha256: $(sha256sum <"$scratch/make/tw-C10.3.bin" | cut -d' ' -f1)" >>"$out.stdout"
    coproc LEARNER { cd "$scratch/learn" && exec "${book_command[@]}" 2>>"$out.stderr" 9>&-; }
    # shellcheck disable=SC2153 # LEARNER_PID is set by coproc
    local learner_pid=$LEARNER_PID from=${LEARNER[0]} to
    exec {to}>&"${LEARNER[1]}"
    expect_line() { read_until "$from" "$1"; }
    printf 'learn\nnew\nsd 4\nping 1\n' >&"$to"
    expect_line '^pong 1$' || status=1
    for ply in 1 2 3 4 5 6 7 8 9 10; do
        [ $status -eq 0 ] || break
        printf 'go\n' >&"$to"
        expect_line '^move ' || status=1
    done
    printf 'result 1-0\nping 2\n' >&"$to"
    expect_line '^pong 2$' || status=1
    printf 'quit\n' >&"$to"
    exec {to}>&-
    while IFS= read -r -t "$line_timeout" line <&"$from"; do printf '%s\n' "$line" >>"$out.stdout"; done
    wait "$learner_pid" || status=$?
    echo "learn file sha256: $(sha256sum <"$scratch/learn/tw-C10.3.bin" | cut -d' ' -f1)" >>"$out.stdout"
    return $status
}

# Runs one case with one engine in an empty folder (the engine reads its
# settings file from the current folder) and writes the compared text: the
# filtered standard output, then the standard error and the exit status.
run_case() {
    local command_name=$1 label=$2 name=$3 out=$4
    local -n case_command=$command_name
    local scratch status=0
    scratch=$(mktemp -d "$work/run-$name-$label.XXXXXX")
    eval "set -- ${case_args[$name]}"
    if [ "$1" = xboard-session ]; then
        run_xboard_session "$command_name" "$scratch" "$out" || status=$?
    elif [ "$1" = book-session ]; then
        run_book_session "$command_name" "$scratch" "$out" || status=$?
    else
        (cd "$scratch" && timeout "$line_timeout" "${case_command[@]}" "$@" </dev/null >"$out.stdout" \
            2>"$out.stderr" 9>&-) || status=$?
    fi
    {
        strip_carriage_returns <"$out.stdout" | "${case_filter[$name]}"
        echo "--- standard error"
        strip_carriage_returns <"$out.stderr"
        echo "--- exit status $status"
    } >"$out"
}

# run_case, and once more when the program printed nothing at all and the
# case's work is not shown: a start that never got going (Wine on a loaded
# machine has lost one so), not an answer to compare. A program that prints
# nothing twice is compared as it is.
run_case_once_more_if_silent() {
    local name=$3 out=$4
    run_case "$@"
    if [ ! -s "$out.stdout" ] && ! grep -Eq "${case_expect[$name]}" "$out"; then
        echo "$log_tag: $name: $2 printed nothing; running it once more"
        run_case "$@"
    fi
}

# compare_engines OUTPUTS LABEL_A COMMAND_A LABEL_B COMMAND_B [CASE...]
# (COMMAND_A and COMMAND_B: names of arrays)
# Runs the cases (all of them when none is named) with both engines, writes
# the compared texts under OUTPUTS/LABEL_A and OUTPUTS/LABEL_B and reports
# each case. Each output must also show that the work was done (both engines
# failing alike would compare equal). Returns the number of failed cases.
compare_engines() {
    local outputs=$1 label_a=$2 command_a=$3 label_b=$4 command_b=$5
    shift 5
    local selected=("$@")
    [ ${#selected[@]} -gt 0 ] || selected=("${cases[@]}")
    rm -rf "$outputs"
    mkdir -p "$outputs/$label_a" "$outputs/$label_b"
    local failures=0 name out out_a out_b sane
    for name in "${selected[@]}"; do
        out_a="$outputs/$label_a/$name.txt"
        out_b="$outputs/$label_b/$name.txt"
        run_case_once_more_if_silent "$command_a" "$label_a" "$name" "$out_a"
        run_case_once_more_if_silent "$command_b" "$label_b" "$name" "$out_b"
        sane=1
        for out in "$out_a" "$out_b"; do
            if ! grep -Eq "${case_expect[$name]}" "$out"; then
                echo "$log_tag: $name: $out lacks a line matching '${case_expect[$name]}'"
                sane=0
            fi
        done
        if cmp -s "$out_a" "$out_b" && [ $sane -eq 1 ]; then
            echo "$log_tag: $name: same ($(wc -l <"$out_a") lines)"
        else
            failures=$((failures + 1))
            if ! cmp -s "$out_a" "$out_b"; then
                echo "$log_tag: $name: DIFFERS (- $label_a, + $label_b):"
                diff -u --label "$label_a/$name" --label "$label_b/$name" "$out_a" "$out_b" |
                    head -n 120 || true
            fi
        fi
    done
    echo "$log_tag: outputs in $outputs"
    return $failures
}

