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
# shellcheck source=tools/lib/apt-privilege.sh
source "$source_dir/tools/lib/apt-privilege.sh"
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
    apt_privilege "i386 parity" "$*" || return 1
    local sudo=$apt_sudo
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

log_tag="i386 parity"
# shellcheck source=tools/lib/engine-output-cases.sh
source "$source_dir/tools/lib/engine-output-cases.sh"

command64=("$engine64")
command32=("$engine32")
failures=0
compare_engines "$outputs" x86-64 command64 i386 command32 || failures=$?
if [ $failures -ne 0 ]; then
    echo "i386 parity: $failures of ${#cases[@]} cases failed"
    exit 1
fi
echo "i386 parity: all ${#cases[@]} cases print the same on x86-64 and i386"
