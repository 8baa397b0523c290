#!/usr/bin/env bash
# Installs what is missing on a Debian machine, with apt-get (as root, or
# through sudo), and checks the versions the build needs.
#
#   tools/install-deps.sh          what building the programs needs:
#                                  a C++20 compiler (g++ 10 or later), CMake
#                                  3.20 or later, make
#   tools/install-deps.sh --tests  that, and what the test suite needs:
#                                  GoogleTest, clang with libFuzzer for the
#                                  fuzz targets, and the real programs the
#                                  tests play against: XBoard, Xvfb,
#                                  PolyGlot, Fairy-Max, Phalanx, GNU Chess,
#                                  HoiChess, Sjeng, and ChessX and Scid with
#                                  openbox and xdotool to drive them (Scid
#                                  without the packages it recommends, which
#                                  would bring a TeX system); and Node.js with
#                                  the npm packages of the node-uci session
#                                  (tests/real_clients/node_uci, installed
#                                  there from its package-lock.json): when
#                                  those cannot be had, only that test is
#                                  skipped
#
# Does nothing when everything is present.
set -euo pipefail

tests=false
case "${1:-}" in
"") ;;
--tests) tests=true ;;
*)
    sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2
    exit 2
    ;;
esac

# Debian package, and the file or command that shows it is installed.
packages=(
    "g++ /usr/bin/g++"
    "cmake /usr/bin/cmake"
    "make /usr/bin/make"
)
if $tests; then
    packages+=(
        "libgtest-dev /usr/include/gtest/gtest.h"
        "clang /usr/bin/clang++"
        "libclang-rt-dev $(clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a 2>/dev/null || echo /nonexistent)"
        "xboard /usr/games/xboard"
        "xvfb /usr/bin/xvfb-run"
        "xauth /usr/bin/xauth"
        "polyglot /usr/games/polyglot"
        "fairymax /usr/games/fairymax"
        "phalanx /usr/games/phalanx"
        "gnuchess /usr/games/gnuchess"
        "hoichess /usr/games/hoichess"
        "sjeng /usr/games/sjeng"
        "chessx /usr/games/chessx"
        "openbox /usr/bin/openbox"
        "xdotool /usr/bin/xdotool"
        "x11-utils /usr/bin/xdpyinfo"
    )
fi

# The packages of the list that are missing.
missing() {
    local entry
    for entry in "$@"; do
        [ -e "${entry#* }" ] || echo "${entry%% *}"
    done
}

# Packages installed without the packages they recommend.
leanPackages=()
if $tests; then
    leanPackages+=("scid /usr/games/scid")
fi

# Installs the Debian packages named (after --lean: without the packages
# they recommend); fails with the command to run when that needs root and
# there is no way to it.
aptInstall() {
    local run flags=()
    if [ "$1" = --lean ]; then
        flags=(--no-install-recommends)
        shift
    fi
    if [ "$(id -u)" -eq 0 ]; then
        run=()
    elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
        run=(sudo)
    elif command -v sudo >/dev/null 2>&1 && [ -t 0 ]; then
        run=(sudo) # sudo asks for the password on the terminal
    else
        echo "install-deps: these Debian packages are missing: $*" >&2
        echo "install-deps: installing them needs root; run as root (or ask your administrator):" >&2
        echo "    apt-get update && apt-get install -y $*" >&2
        return 1
    fi
    echo "install-deps: installing $*"
    "${run[@]}" apt-get update -q &&
        "${run[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${flags[@]}" "$@"
}

mapfile -t need < <(missing "${packages[@]}")
if [ ${#need[@]} -gt 0 ]; then
    aptInstall "${need[@]}" || exit 1
fi
mapfile -t need < <(missing "${leanPackages[@]}")
if [ ${#need[@]} -gt 0 ]; then
    aptInstall --lean "${need[@]}" || exit 1
fi

# The node-uci session: Node.js and npm from Debian (where no other Node.js
# is installed), then the npm packages pinned by the lock file, without
# running any package's install scripts. Either failing only skips that test.
if $tests; then
    nodeSession=$(cd "$(dirname "$0")/.." && pwd)/tests/real_clients/node_uci
    mapfile -t need < <(missing "nodejs /usr/bin/node" "npm /usr/bin/npm")
    if [ ${#need[@]} -gt 0 ] && ! command -v npm >/dev/null 2>&1; then
        aptInstall "${need[@]}" ||
            echo "install-deps: Node.js could not be installed: the node-uci session is skipped" >&2
    fi
    if command -v npm >/dev/null 2>&1 &&
        [ ! "$nodeSession/node_modules/.package-lock.json" -nt "$nodeSession/package-lock.json" ]; then
        echo "install-deps: installing the npm packages of $nodeSession"
        npm ci --prefix "$nodeSession" --ignore-scripts --no-audit --no-fund ||
            echo "install-deps: the npm packages could not be installed: the node-uci session is skipped" >&2
    fi
fi

# Version checks: CMake 3.20 (the minimum in CMakeLists.txt) and a compiler
# that knows C++20.
versionAtLeast() { [ "$(printf '%s\n%s\n' "$2" "$1" | sort -V | head -1)" = "$2" ]; }
cmakeVersion=$(cmake --version | awk 'NR == 1 { print $3 }')
versionAtLeast "$cmakeVersion" 3.20 || {
    echo "install-deps: CMake $cmakeVersion is too old: 3.20 or later is needed" >&2
    exit 1
}
gccVersion=$(g++ -dumpfullversion 2>/dev/null || g++ -dumpversion)
versionAtLeast "$gccVersion" 10 || {
    echo "install-deps: g++ $gccVersion is too old: g++ 10 or later (C++20) is needed" >&2
    exit 1
}
exit 0
