# Shared by the bench scripts (sourced, not run): builds the current engine
# and the engine as it was before the speed work, so that every figure is
# printed beside the old one from the same run on the same machine.
#
#   build_engines      sets $engine (this checkout) and $baseline_engine
#   machine_line       prints one line describing the processor
#
# The old engine is the source of commit $baseline_commit, taken with
# git archive into build/bench-baseline/src; without git history (a plain
# source copy) the comparison is skipped and $baseline_engine stays empty.
baseline_commit=1b005cb4f8a34e70141fdc91e81d8bfab0056283
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4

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
