#!/usr/bin/env bash
# Windows check: cross-builds tarnwick.exe and relayo.exe for 32-bit and
# 64-bit Windows with Debian's MinGW-w64 compilers (cmake/mingw-i686.cmake,
# cmake/mingw-x86_64.cmake) and runs them under Wine, in a Wine prefix of
# its own under the build root:
#
# - each .exe needs no DLL beyond those of Windows itself (static runtime);
# - the 32-bit engine prints the same as the Linux engine for the perft
#   suite, the speed test (whose node count must be the search signature of
#   tests/data/search_signature.txt), an xboard session of fixed-depth
#   searches and a book building and learning game (whose learn files must
#   be the same bytes), byte for byte once each carriage return before a
#   line feed is dropped; the 64-bit engine the same for the speed test and
#   one perft;
# - relayo.exe answers "uci" with the same option list as the Linux relayo
#   for the same configuration file, with bare line feeds;
# - relayo.exe, started from a "Relayo.eng" whose Program is a Windows path
#   with spaces (C:\Program Files\Tarnwick Chess\tarnwick, without ".exe",
#   with an argument), runs tarnwick.exe in that folder and plays a whole
#   game for a UCI interface (tests/windows/uci_game_client, a Linux
#   program that checks every move on its own board); the 64-bit pair plays
#   the same way as a smoke run.
#
# Usage: tools/check-windows.sh [--build-root DIR] [--linux-build DIR] [--jobs N]
#   --build-root DIR   where the cross builds, the Wine prefix and the
#                      outputs go (default: the checkout's build/windows)
#   --linux-build DIR  a Release build of the Linux programs with the test
#                      programs (default: the checkout's build/release)
#   --jobs N           parallel compile jobs (default: number of CPUs)
#
# Installs what it needs with apt-get when it is missing (the MinGW-w64
# compilers; Wine: wine, wine64, and wine32 after enabling the i386
# architecture). Exit status: 0 when every check passes, 1 on a failure, 77
# when the compilers or Wine are missing and cannot be installed (then it
# says so and checks nothing). Every Wine run is bounded by a time-out, and
# the prefix's wine server is ended at the end.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=tools/lib/apt-privilege.sh
source "$source_dir/tools/lib/apt-privilege.sh"
build_root="$source_dir/build/windows"
linux_build="$source_dir/build/release"
jobs=$(nproc 2>/dev/null || echo 2)
while [ $# -gt 0 ]; do
    case "$1" in
    --build-root)
        build_root=$2
        shift 2
        ;;
    --linux-build)
        linux_build=$2
        shift 2
        ;;
    --jobs)
        jobs=$2
        shift 2
        ;;
    *)
        echo "usage: $0 [--build-root DIR] [--linux-build DIR] [--jobs N]" >&2
        exit 2
        ;;
    esac
done

skip_status=77
log_tag="windows"
data_dir="$source_dir/tests/data"
mkdir -p "$build_root"
build_root=$(cd "$build_root" && pwd)
linux_build=$(cd "$linux_build" 2>/dev/null && pwd) || {
    echo "windows: no Linux build at $linux_build (build it first, e.g. with tools/run-tests.sh)" >&2
    exit 1
}
outputs="$build_root/outputs"
wine_timeout=600

linux_engine="$linux_build/engine/tarnwick"
linux_adapter="$linux_build/adapter/relayo"
game_client="$linux_build/tests/windows/uci_game_client"
game_writer="$linux_build/tools/random_games/random_games"
table_writer="$linux_build/tools/table_generator/tbgen"
for program in "$linux_engine" "$linux_adapter" "$game_client" "$game_writer" "$table_writer"; do
    if [ ! -x "$program" ]; then
        echo "windows: $program is missing: build the Linux programs and tests first" >&2
        exit 1
    fi
done

# One check at a time per build root: a second one would rebuild the same
# folders and share the Wine prefix.
if command -v flock >/dev/null 2>&1; then
    exec 9>"$build_root/windows-check.lock"
    flock 9
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/windows-check.XXXXXX")
export WINEPREFIX="$build_root/wine-prefix"
export WINEDEBUG=-all
# No Mono or Gecko installer: nothing here needs them, and they would try
# to download.
export WINEDLLOVERRIDES="mscoree=;mshtml="
cleanup() {
    if command -v wineserver >/dev/null 2>&1 && [ -d "$WINEPREFIX" ]; then
        timeout 60 wineserver -k </dev/null 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# --- compilers and Wine -----------------------------------------------------

have_tools() {
    command -v i686-w64-mingw32-g++-posix >/dev/null 2>&1 &&
        command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 &&
        command -v wine >/dev/null 2>&1 && command -v wineserver >/dev/null 2>&1 &&
        [ -x /usr/lib/wine/wine ] && [ -x /usr/lib/wine/wine64 ]
}

install_tools() {
    apt_privilege "windows" "the compilers and Wine" || return 1
    local sudo=$apt_sudo
    echo "windows: installing the MinGW-w64 compilers and Wine with apt-get"
    {
        if ! dpkg --print-foreign-architectures | grep -qx i386; then
            $sudo dpkg --add-architecture i386
        fi
        $sudo apt-get -o DPkg::Lock::Timeout=600 update -q &&
            DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -q \
                --no-install-recommends g++-mingw-w64-i686 g++-mingw-w64-x86-64 \
                wine wine64 wine32:i386
    } >"$work/apt.log" 2>&1 || {
        tail -n 20 "$work/apt.log"
        echo "windows: apt-get could not install the compilers and Wine"
        return 1
    }
}

if ! have_tools; then
    if ! install_tools || ! have_tools; then
        echo "windows: the MinGW-w64 compilers or Wine are not available; skipped"
        exit $skip_status
    fi
fi

# --- the two cross builds ---------------------------------------------------

cross_build() {
    local dir=$1 toolchain=$2
    echo "windows: building $dir"
    if ! cmake -S "$source_dir" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
        -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/$toolchain" >"$work/configure.log" 2>&1; then
        cat "$work/configure.log"
        echo "windows: configuring $dir failed" >&2
        exit 1
    fi
    if ! cmake --build "$dir" -j "$jobs" --target tarnwick relayo >"$work/build.log" 2>&1; then
        tail -n 60 "$work/build.log"
        echo "windows: building $dir failed" >&2
        exit 1
    fi
    if grep -q 'warning:' "$work/build.log"; then
        grep 'warning:' "$work/build.log" | head -n 20
        echo "windows: the build of $dir has warnings" >&2
        exit 1
    fi
}

build32="$build_root/win32"
build64="$build_root/win64"
cross_build "$build32" mingw-i686.cmake
cross_build "$build64" mingw-x86_64.cmake

failures=0
fail() {
    echo "windows: FAILED: $*"
    failures=$((failures + 1))
}

# The machine of a program (as objdump names it: i386 or i386:x86-64) and
# the DLLs it imports: only Windows's own may be among them.
check_program() {
    local program=$1 objdump=$2 machine=$3
    local dlls
    if ! "$objdump" -f "$program" | grep -q "architecture: $machine,"; then
        fail "$program is not a $machine program"
    fi
    dlls=$("$objdump" -p "$program" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
    local dll
    for dll in $dlls; do
        case "$dll" in
        kernel32.dll | msvcrt.dll | shell32.dll | user32.dll | advapi32.dll) ;;
        *) fail "$program needs $dll (the runtime must be linked statically)" ;;
        esac
    done
    echo "windows: $(basename "$program") ($machine) imports only: $(echo $dlls)"
}

for name in engine/tarnwick adapter/relayo; do
    check_program "$build32/$name.exe" i686-w64-mingw32-objdump i386
    check_program "$build64/$name.exe" x86_64-w64-mingw32-objdump i386:x86-64
done

# --- the Wine prefix --------------------------------------------------------

# A prefix made for both widths: made by the wine launcher (not wine64
# alone, whose prefix cannot run 32-bit programs) and checked by running a
# 32-bit and a 64-bit program in it; remade once when the check fails.
prefix_runs_both() {
    local width exe
    for width in 32 64; do
        [ $width = 32 ] && exe="$build32/engine/tarnwick.exe" || exe="$build64/engine/tarnwick.exe"
        if ! (cd "$work" && timeout 120 wine "$exe" perft 1 \
            "8/8/8/8/8/8/8/K6k w - - 0 1" </dev/null 2>&1 | grep -q '^Nodes: 3'); then
            return 1
        fi
    done
}

make_prefix() {
    echo "windows: making the Wine prefix $WINEPREFIX"
    rm -rf "$WINEPREFIX"
    WINEARCH=win64 timeout 300 wine wineboot --init </dev/null >"$work/wineboot.log" 2>&1 || {
        tail -n 20 "$work/wineboot.log"
        return 1
    }
    timeout 120 wineserver -w </dev/null || true
}

if [ ! -f "$WINEPREFIX/system.reg" ] || ! prefix_runs_both; then
    if ! make_prefix || ! prefix_runs_both; then
        echo "windows: Wine cannot run the 32-bit and 64-bit programs in $WINEPREFIX" >&2
        exit 1
    fi
fi
echo "windows: Wine $(wine --version) runs 32-bit and 64-bit programs in $WINEPREFIX"

# --- the engine: the same output as the Linux build -------------------------

# shellcheck source=tools/lib/engine-output-cases.sh
source "$source_dir/tools/lib/engine-output-cases.sh"

# The games of the book case, the same for both engines.
"$game_writer" 3000 7 80 >"$work/games.pgn"
linux_command=("$linux_engine")
wine32_command=(wine "$build32/engine/tarnwick.exe")
wine64_command=(wine "$build64/engine/tarnwick.exe")

compare_engines "$outputs/engine-32" linux "linux_command" windows-32 "wine32_command" \
    perft-suite speedtest-depth-8 xboard-searches book-learning ||
    fail "tarnwick.exe (32-bit) prints otherwise"
compare_engines "$outputs/engine-64" linux "linux_command" windows-64 "wine64_command" \
    divide-start speedtest-depth-8 || fail "tarnwick.exe (64-bit) prints otherwise"

# Endgame tables (compressed), their folder named with a final "\" on
# Windows: the same searches with the same probes and hits. ("tbpath" takes
# one word, so the folder has no space.)
table_folder="$WINEPREFIX/drive_c/EGTB"
rm -rf "$table_folder"
mkdir -p "$table_folder"
"$table_writer" --compress "$table_folder" kqk krk >"$work/tbgen.log" 2>&1 ||
    { cat "$work/tbgen.log"; fail "tbgen could not write the endgame tables"; }
linux_tables_command=("$linux_engine" -tbpath "$table_folder")
wine32_tables_command=(wine "$build32/engine/tarnwick.exe" -tbpath 'C:\EGTB\')
xboard_positions=(
    "8/8/8/4k3/8/8/8/4K2Q w - - 0 1"
    "8/8/3k4/8/8/8/8/R3K3 w - - 0 1"
    "K7/8/8/8/8/2k5/8/6q1 b - - 0 1"
)
xboard_depth=8
compare_engines "$outputs/tables-32" linux "linux_tables_command" windows-32 \
    "wine32_tables_command" xboard-searches || fail "tarnwick.exe (32-bit) probes otherwise"
if ! grep -Eq '^EGTB {6}: TBProbes: [0-9]+ TBHits: [1-9]' \
    "$outputs/tables-32/windows-32/xboard-searches.txt"; then
    fail "tarnwick.exe (32-bit) found nothing in the endgame tables"
fi

signature=$(tr -d ' \r\n' <"$data_dir/search_signature.txt")
for width in 32 64; do
    nodes=$(sed -n 's/^Total Nodes: //p' "$outputs/engine-$width/windows-$width/speedtest-depth-8.txt")
    if [ "$nodes" = "$signature" ]; then
        echo "windows: the $width-bit speed test searches $nodes nodes, the search signature"
    else
        fail "the $width-bit speed test searched '$nodes' nodes, the signature is $signature"
    fi
done

# --- the engine: a search on two threads -----------------------------------

# A two-thread search ("cores 2") under a time limit must end with a move
# from the play thread once its helper has stopped, and the program must
# then quit. The engine's input stays open until the move: at the end of
# its input the engine quits at once.
two_thread_search() {
    local width=$1 exe=$2 line moved="" report="" clamped=""
    coproc WINE_ENGINE { cd "$work" && exec timeout "$wine_timeout" wine "$exe" 2>/dev/null; }
    printf 'xboard\nprotover 2\ncores 2\nnew\nforce\nsetboard %s\nst 2\ngo\n' \
        "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2PP1N2/PP3PPP/RNBQ1RK1 w - - 0 7" >&"${WINE_ENGINE[1]}"
    while IFS= read -r -t "$wine_timeout" line <&"${WINE_ENGINE[0]}"; do
        line=${line%$'\r'}
        case $line in
        "cores "*) clamped=$line ;;
        "Found move: "*) report=$line ;;
        "move "*) moved=${line#move } && break ;;
        esac
    done
    printf 'quit\n' >&"${WINE_ENGINE[1]}" 2>/dev/null
    local status=0
    wait "$WINE_ENGINE_PID" || status=$?
    if [ -n "$clamped" ]; then
        fail "tarnwick.exe ($width-bit) refused two threads: $clamped"
    elif [[ ! $moved =~ ^[a-h][1-8][a-h][1-8][NBRQ]?$ ]] || [ -z "$report" ]; then
        fail "tarnwick.exe ($width-bit) gave no move after a two-thread search"
    elif [ $status -ne 0 ]; then
        fail "tarnwick.exe ($width-bit) ended with status $status after a two-thread search"
    else
        echo "windows: the $width-bit engine searched on two threads and played $moved (${report#Found move: })"
    fi
}
two_thread_search 32 "$build32/engine/tarnwick.exe"
two_thread_search 64 "$build64/engine/tarnwick.exe"

# --- the adapter: option list and a whole game ------------------------------

# The engine in a folder with spaces, with a settings file whose "ping"
# shows in the adapter's log that the engine runs in its own folder.
engine_folder_windows='C:\Program Files\Tarnwick Chess'
engine_folder="$WINEPREFIX/drive_c/Program Files/Tarnwick Chess"

# Writes the interface's folder for one width: the configuration file and,
# in the engine folder, that width's engine (and a batch file that must
# never be run). The Program setting defaults to the engine's path with
# spaces, without ".exe", with an argument; more [OPTIONS] lines may follow.
prepare_game_folder() {
    local folder=$1 build=$2 program=${3:-$engine_folder_windows\\tarnwick -hash 32}
    local options=${4:-}
    rm -rf "$folder" "$engine_folder"
    mkdir -p "$folder" "$engine_folder"
    cp "$build/engine/tarnwick.exe" "$engine_folder/"
    printf 'ping 77\r\n' >"$engine_folder/tw-C10.3.ini"
    printf '@echo off\r\necho ran > batch-ran.txt\r\n' >"$engine_folder/tarnwick.bat"
    cat >"$folder/Relayo.eng" <<EOF
[ENGINE]
Name=Tarnwick under Wine
Author=the tests
[OPTIONS]
Program=$program
InitTime=1
Logfile=true
$options
EOF
}

# The "uci" answer up to "uciok" of an adapter started in a folder.
option_list() {
    local folder=$1
    shift
    (cd "$folder" && printf 'uci\nquit\n' | timeout "$wine_timeout" "$@" 2>&1) |
        sed -n '1,/^uciok/p'
}

check_option_list() {
    local width=$1 build=$2
    local folder="$work/options-$width"
    prepare_game_folder "$folder" "$build"
    mkdir -p "$folder/linux"
    cp "$folder/Relayo.eng" "$folder/linux/"
    option_list "$folder" wine "$build/adapter/relayo.exe" >"$outputs/options-$width-windows.txt"
    option_list "$folder/linux" "$linux_adapter" >"$outputs/options-$width-linux.txt"
    if grep -q $'\r' "$outputs/options-$width-windows.txt"; then
        fail "relayo.exe ($width-bit) ends its lines with a carriage return"
    fi
    if ! grep -qx 'uciok' "$outputs/options-$width-linux.txt" ||
        ! grep -qxF "option name Program type string default $engine_folder_windows\\tarnwick -hash 32" \
            "$outputs/options-$width-linux.txt"; then
        fail "the Linux relayo's option list is incomplete (see $outputs/options-$width-linux.txt)"
    elif cmp -s "$outputs/options-$width-windows.txt" "$outputs/options-$width-linux.txt"; then
        echo "windows: relayo.exe ($width-bit) lists the same $(grep -c '^option ' \
            "$outputs/options-$width-linux.txt") options as the Linux relayo"
    else
        fail "relayo.exe ($width-bit) lists other options than the Linux relayo:"
        diff -u --label linux --label "windows-$width" "$outputs/options-$width-linux.txt" \
            "$outputs/options-$width-windows.txt" | head -n 60 || true
    fi
}

# A whole game; the priority options given must reach the engine without
# a refusal, and the log must show the message named.
check_game() {
    local width=$1 build=$2 priority_options=$3 priority_message=$4
    local folder="$work/game-$width" transcript="$outputs/game-$width.txt"
    prepare_game_folder "$folder" "$build" "" "$priority_options"
    if (cd "$folder" && timeout "$wine_timeout" "$game_client" --depth 3 --max-plies 300 \
        --timeout-ms 120000 -- "$(command -v wine)" "$build/adapter/relayo.exe") >"$transcript" 2>&1; then
        echo "windows: relayo.exe ($width-bit) with tarnwick.exe: $(grep -m1 '^uci game: .* after ' "$transcript" | sed 's/^uci game: //')"
    else
        fail "the $width-bit game through relayo.exe did not end well:"
        tail -n 30 "$transcript"
    fi
    cp "$folder/Relayo.log" "$outputs/game-$width.log" 2>/dev/null || true
    local log="$outputs/game-$width.log" expected
    # The engine started from the path with spaces, with its argument, in
    # its own folder (where its settings file is), and announced the end.
    for expected in "S- Starting server: $engine_folder_windows\\tarnwick -hash 32" \
        "S> pong 77" "S> Created space for 2097152 transposition table entries."; do
        if ! grep -qF -- "$expected" "$log" 2>/dev/null; then
            fail "the $width-bit game's log lacks \"$expected\" (see $log)"
        fi
    done
    if ! grep -Eq '^[0-9.]+: S> (1-0|0-1|1/2-1/2) \{' "$log" 2>/dev/null; then
        fail "the $width-bit game's log shows no result line of the engine (see $log)"
    fi
    if [ -n "$priority_message" ] && ! grep -qF "$priority_message" "$log" 2>/dev/null; then
        fail "the $width-bit game's log lacks \"$priority_message\" (see $log)"
    fi
    if grep -qF 'Priority change refused' "$log" 2>/dev/null; then
        fail "the $width-bit game's priorities were refused (see $log)"
    fi
}

# Program forms: each either starts the engine in its own folder (the
# settings file's "pong 77" reaches the log) or is refused with "Error
# starting engine." without anything being run.
check_program_forms() {
    local build=$1 number=0 entry expect program folder answer
    local forms=(
        "started|\"$engine_folder_windows\\tarnwick.exe\" -hash 32"
        "started|${engine_folder_windows//\\//}/TARNWICK.EXE -hash 32"
        "started|$engine_folder_windows\\tarnwick"
        "refused|$engine_folder_windows\\tarnwick.bat"
        "refused|$engine_folder_windows\\tw-C10.3.ini"
        "refused|no-such-engine -x"
    )
    for entry in "${forms[@]}"; do
        number=$((number + 1))
        expect=${entry%%|*}
        program=${entry#*|}
        folder="$work/program-$number"
        prepare_game_folder "$folder" "$build" "$program"
        # A refused start ends the adapter with a failure status.
        answer=$( (cd "$folder" && printf 'uci\nisready\nquit\n' |
            timeout "$wine_timeout" wine "$build/adapter/relayo.exe" 2>&1) | tr -d '\r') || true
        if [ "$expect" = started ]; then
            if grep -qx readyok <<<"$answer" && grep -qF 'S> pong 77' "$folder/Relayo.log"; then
                echo "windows: Program=$program starts the engine in its folder"
            else
                fail "Program=$program did not start the engine in its folder (see $folder)"
                cp -r "$folder" "$outputs/" || true
            fi
        elif grep -qx 'Error starting engine.' <<<"$answer" && ! grep -q readyok <<<"$answer" &&
            [ ! -e "$engine_folder/batch-ran.txt" ] && [ ! -e "$folder/batch-ran.txt" ]; then
            echo "windows: Program=$program is refused"
        else
            fail "Program=$program was not refused cleanly: $answer"
        fi
    done
}

mkdir -p "$outputs"
check_program_forms "$build32"
check_option_list 32 "$build32"
check_game 32 "$build32" "Priority=Low" "S- Thread priority set to idle"
check_game 64 "$build64" "RunIdle=true" ""

echo "windows: outputs in $outputs"
if [ $failures -ne 0 ]; then
    echo "windows: $failures checks failed"
    exit 1
fi
echo "windows: tarnwick.exe and relayo.exe pass every check under Wine"
