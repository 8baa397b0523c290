#!/usr/bin/env bash
# Width parity check: builds the engine twice in Release, for x86-64 and for
# i386 (g++ -m32, cmake/i386.cmake), runs both on the same perft, search and
# book work and compares what they print (and the learn files they write),
# byte for byte. Only the figures that
# measure time (elapsed times, rates per second), the build stamp of the
# banner and the notes whose appearance depends on elapsed time are removed
# before comparing; every count, move, score and principal variation must
# match exactly.
#
# Usage: tools/check-i386.sh [--build-root DIR] [--jobs N]
#   --build-root DIR  where the two builds and the outputs go (default: the
#                     checkout's build/ folder: build/i386-x86-64,
#                     build/i386-engine, build/i386-outputs)
#   --jobs N          parallel compile jobs (default: number of CPUs)
#
# Exit status: 0 when both builds print the same, 1 on any difference or
# failure, 77 when the 32-bit toolchain is missing and cannot be installed
# (no root and no password-less sudo, or the package manager fails).
# The compiler is CXX (default g++); g++-multilib is installed with apt-get
# when -m32 programs cannot be built.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_root="$source_dir/build"
jobs=$(nproc 2>/dev/null || echo 2)
while [ $# -gt 0 ]; do
    case "$1" in
    --build-root)
        build_root=$2
        shift 2
        ;;
    --jobs)
        jobs=$2
        shift 2
        ;;
    *)
        echo "usage: $0 [--build-root DIR] [--jobs N]" >&2
        exit 2
        ;;
    esac
done

skip_status=77
cxx=${CXX:-g++}
data_dir="$source_dir/tests/data"
mkdir -p "$build_root"
build_root=$(cd "$build_root" && pwd)
build64="$build_root/i386-x86-64"
build32="$build_root/i386-engine"
outputs="$build_root/i386-outputs"

# One check at a time per build root: a second one would rebuild the same
# folders under the first.
if command -v flock >/dev/null 2>&1; then
    exec 9>"$build_root/i386-check.lock"
    flock 9
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/i386-check.XXXXXX")
trap 'rm -rf "$work"' EXIT

if [ "$(uname -m)" != x86_64 ]; then
    echo "i386 parity: this check compares x86-64 with i386 and needs an x86-64 host (this is $(uname -m)); skipped"
    exit $skip_status
fi

# --- the 32-bit toolchain -------------------------------------------------

# True when the compiler builds and runs a 32-bit program using the C++
# library and threads (what the engine needs).
can_build_m32() {
    cat >"$work/probe.cpp" <<'EOF'
#include <cstdio>
#include <string>
#include <thread>
int main() {
    std::string text = "probe";
    std::thread worker([&] { text += "d"; });
    worker.join();
    std::printf("%u\n", static_cast<unsigned>(sizeof(void*)));
    return text == "probed" ? 0 : 1;
}
EOF
    "$cxx" -m32 -std=c++20 -pthread "$work/probe.cpp" -o "$work/probe" >"$work/probe.log" 2>&1 &&
        [ "$("$work/probe")" = 4 ]
}

install_packages() {
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
            sudo="sudo -n"
        else
            echo "i386 parity: cannot install $* (not root and no password-less sudo)"
            return 1
        fi
    fi
    echo "i386 parity: installing $* with apt-get"
    if ! $sudo apt-get update -q >"$work/apt.log" 2>&1 ||
        ! DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "$@" >>"$work/apt.log" 2>&1; then
        tail -n 20 "$work/apt.log"
        echo "i386 parity: apt-get could not install $*"
        return 1
    fi
}

if ! command -v "$cxx" >/dev/null 2>&1; then
    echo "i386 parity: compiler $cxx not found" >&2
    exit 1
fi
missing=()
can_build_m32 || missing+=(g++-multilib)
command -v make >/dev/null 2>&1 || command -v ninja >/dev/null 2>&1 || missing+=(make)
if [ ${#missing[@]} -gt 0 ]; then
    if ! install_packages "${missing[@]}"; then
        echo "i386 parity: the i386 toolchain is not available; skipped"
        exit $skip_status
    fi
    if ! can_build_m32; then
        cat "$work/probe.log"
        echo "i386 parity: g++-multilib is installed but $cxx -m32 still cannot build a program" >&2
        exit 1
    fi
fi

# --- the two builds ---------------------------------------------------------

build_engine() {
    local dir=$1
    shift
    echo "i386 parity: building $dir"
    if ! cmake -S "$source_dir" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
        -DCMAKE_CXX_COMPILER="$cxx" "$@" >"$work/configure.log" 2>&1; then
        cat "$work/configure.log"
        echo "i386 parity: configuring $dir failed" >&2
        exit 1
    fi
    if ! cmake --build "$dir" -j "$jobs" --target tarnwick >"$work/build.log" 2>&1; then
        tail -n 60 "$work/build.log"
        echo "i386 parity: building tarnwick in $dir failed" >&2
        exit 1
    fi
}

# The ELF class (byte 4: 1 = 32-bit, 2 = 64-bit) and machine (bytes 18-19,
# little-endian: 3 = i386, 62 = x86-64) of a program.
elf_kind() {
    local class machine
    class=$(od -An -tu1 -j4 -N1 "$1" | tr -d ' ')
    machine=$(od -An -tu1 -j18 -N1 "$1" | tr -d ' ')
    echo "$class/$machine"
}

build_engine "$build64"
build_engine "$build32" -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/i386.cmake"
# The games file of the book case comes from one writer, so that both
# engines read the same games.
if ! cmake --build "$build64" -j "$jobs" --target random_games >"$work/build.log" 2>&1; then
    tail -n 60 "$work/build.log"
    echo "i386 parity: building random_games failed" >&2
    exit 1
fi
"$build64/tools/random_games/random_games" 3000 7 80 >"$work/games.pgn"
engine64="$build64/engine/tarnwick"
engine32="$build32/engine/tarnwick"
if [ "$(elf_kind "$engine64")" != "2/62" ]; then
    echo "i386 parity: $engine64 is not an x86-64 program ($(elf_kind "$engine64"))" >&2
    exit 1
fi
if [ "$(elf_kind "$engine32")" != "1/3" ]; then
    echo "i386 parity: $engine32 is not an i386 program ($(elf_kind "$engine32"))" >&2
    exit 1
fi

# --- what is compared -------------------------------------------------------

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
# - a fail-high note ("<iteration> <score> <time> <nodes> <move> !!") is only
#   printed once more than 5 centiseconds have passed, so whether it appears
#   at all is timing: such lines are dropped.
normalise_speedtest() {
    sed -E -e 's/^( Tarnwick [^ ]+) \([^)]*\) $/\1 (build stamp) /' \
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

# One xboard session: for each position the set-up commands and a "ping",
# then "go" once the "pong" shows they were all executed. Nothing more is
# sent until the engine's "move" has arrived, because the search executes any
# input waiting for it (a command arriving during a search would make the
# result depend on when it came). Standard input stays open until "quit":
# the engine quits when its input ends.
run_xboard_session() {
    local engine=$1 scratch=$2 out=$3
    local line number=0 fen status=0 completed=1
    : >"$out.stdout"
    coproc ENGINE { cd "$scratch" && exec "$engine" 2>"$out.stderr" 9>&-; }
    # shellcheck disable=SC2153 # ENGINE_PID is set by coproc
    local engine_pid=$ENGINE_PID from_engine=${ENGINE[0]} to_engine
    # A copy of the engine's input that subshells can use too (bash keeps a
    # coprocess's own descriptors out of subshells).
    exec {to_engine}>&"${ENGINE[1]}"
    # Reads lines into the transcript until one matches $1.
    wait_for() {
        while IFS= read -r -t "$line_timeout" line <&"$from_engine"; do
            printf '%s\n' "$line" >>"$out.stdout"
            [[ $line =~ $1 ]] && return 0
        done
        echo "--- no line matching '$1' within $line_timeout s" >>"$out.stdout"
        return 1
    }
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
    local engine=$1 scratch=$2 out=$3
    local line status=0 ply
    mkdir "$scratch/make" "$scratch/learn"
    cp "$work/games.pgn" "$scratch/make/games.pgn"
    (cd "$scratch/make" && timeout "$line_timeout" "$engine" makeBook </dev/null >"$out.stdout" \
        2>"$out.stderr" 9>&-) || status=$?
    echo "book file sha256: $(sha256sum <"$scratch/make/tw-C10.3.bin" | cut -d' ' -f1)" >>"$out.stdout"
    coproc LEARNER { cd "$scratch/learn" && exec "$engine" 2>>"$out.stderr" 9>&-; }
    # shellcheck disable=SC2153 # LEARNER_PID is set by coproc
    local learner_pid=$LEARNER_PID from=${LEARNER[0]} to
    exec {to}>&"${LEARNER[1]}"
    expect_line() {
        while IFS= read -r -t "$line_timeout" line <&"$from"; do
            printf '%s\n' "$line" >>"$out.stdout"
            [[ $line =~ $1 ]] && return 0
        done
        echo "--- no line matching '$1' within $line_timeout s" >>"$out.stdout"
        return 1
    }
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
    local engine=$1 name=$2 out=$3
    local scratch
    scratch="$work/run-$name-$(basename "$(dirname "$(dirname "$engine")")")"
    local status=0
    mkdir "$scratch"
    eval "set -- ${case_args[$name]}"
    if [ "$1" = xboard-session ]; then
        run_xboard_session "$engine" "$scratch" "$out" || status=$?
    elif [ "$1" = book-session ]; then
        run_book_session "$engine" "$scratch" "$out" || status=$?
    else
        (cd "$scratch" && timeout "$line_timeout" "$engine" "$@" </dev/null >"$out.stdout" \
            2>"$out.stderr" 9>&-) || status=$?
    fi
    {
        "${case_filter[$name]}" <"$out.stdout"
        echo "--- standard error"
        cat "$out.stderr"
        echo "--- exit status $status"
    } >"$out"
}

rm -rf "$outputs"
mkdir -p "$outputs/x86-64" "$outputs/i386"
failures=0
for name in "${cases[@]}"; do
    out64="$outputs/x86-64/$name.txt"
    out32="$outputs/i386/$name.txt"
    run_case "$engine64" "$name" "$out64"
    run_case "$engine32" "$name" "$out32"
    # Both programs doing nothing alike (a missing file, a crash at start)
    # would compare equal: each output must show the work was done.
    sane=1
    for out in "$out64" "$out32"; do
        if ! grep -Eq "${case_expect[$name]}" "$out"; then
            echo "i386 parity: $name: $out lacks a line matching '${case_expect[$name]}'"
            sane=0
        fi
    done
    if cmp -s "$out64" "$out32" && [ $sane -eq 1 ]; then
        echo "i386 parity: $name: same ($(wc -l <"$out64") lines)"
    else
        failures=$((failures + 1))
        if ! cmp -s "$out64" "$out32"; then
            echo "i386 parity: $name: DIFFERS (- x86-64, + i386):"
            diff -u --label "x86-64/$name" --label "i386/$name" "$out64" "$out32" | head -n 120 || true
        fi
    fi
done

echo "i386 parity: outputs in $outputs"
if [ $failures -ne 0 ]; then
    echo "i386 parity: $failures of ${#cases[@]} cases failed"
    exit 1
fi
echo "i386 parity: all ${#cases[@]} cases print the same on x86-64 and i386"
