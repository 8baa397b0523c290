# Shared by the bench scripts (sourced, not run): builds the current engine
# and the engine as it was before the speed work, so that every figure is
# printed beside the old one from the same run on the same machine.
#
#   build_engines      sets $engine (this checkout) and $baseline_engine
#   machine_line       prints one line describing the processor
#   middlegames        the five middlegame positions the search figures use
#
# The old engine is the source of commit $baseline_commit, taken with
# git archive into build/bench-baseline/src; without git history (a plain
# source copy) the comparison is skipped and $baseline_engine stays empty.
baseline_commit=1b005cb4f8a34e70141fdc91e81d8bfab0056283
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4
middlegames=(
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
    "r2q1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/2KR1B1R b - - 0 10"
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P3/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10"
    "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2PP1N2/PP3PPP/RNBQ1RK1 w - - 0 7"
    "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 w - - 0 13"
)

build_engines() {
    cmake -S "$root" -B "$root/build/bench" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$root/build/bench" --target tarnwick -j"$jobs" >/dev/null
    engine="$root/build/bench/engine/tarnwick"
    baseline_engine=""
    old="$root/build/bench-baseline"
    if [ ! -x "$old/build/engine/tarnwick" ]; then
        if ! git -C "$root" cat-file -e "$baseline_commit^{commit}" 2>/dev/null; then
            echo "(no git history with commit $baseline_commit: the old figures are not measured)"
            return 0
        fi
        rm -rf "$old/src"
        mkdir -p "$old/src"
        git -C "$root" archive "$baseline_commit" | tar -x -C "$old/src"
        cmake -S "$old/src" -B "$old/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
        cmake --build "$old/build" --target tarnwick -j"$jobs" >/dev/null
    fi
    baseline_engine="$old/build/engine/tarnwick"
}

machine_line() {
    model=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo 2>/dev/null | head -n 1)
    echo "Machine: ${model:-unknown processor}, $(nproc 2>/dev/null || echo '?') processors, $(uname -m)"
}
