#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang and libFuzzer and runs
# them: first over their kept regression inputs (each must pass), then
# fuzzing from their seed corpus for a bounded time.
#
#   tools/fuzz.sh [--ci] [--seconds N] [--jobs J] [--build DIR] [TARGET...]
#
#   --ci          the bounded run of the test suite: 10 seconds a target
#   --seconds N   fuzzing time per target (default 300)
#   --jobs J      targets fuzzed at once (default 2)
#   --build DIR   build directory (default build/fuzz)
#   TARGET        names such as engine_commands (default: all)
#
# New inputs the fuzzer finds go to DIR/corpus/TARGET (the committed seeds
# stay as they are); a crash leaves its input in DIR/artifacts. Keep such an
# input, once fixed, in tests/fuzz/regressions/TARGET/. Exit status: 0 all
# passed, 1 a target failed, 77 clang or libFuzzer is not installed.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=300 jobs=2 build="$root/build/fuzz" targets=()
while [ $# -gt 0 ]; do
    case $1 in
    --ci) seconds=10 ;;
    --seconds) seconds=$2; shift ;;
    --jobs) jobs=$2; shift ;;
    --build) build=$2; shift ;;
    -*) sed -n '2,/^set -uo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2; exit 2 ;;
    *) targets+=("$1") ;;
    esac
    shift
done

mkdir -p "$build" && build=$(cd "$build" && pwd)

command -v clang++ >/dev/null || { echo "SKIPPED: clang++ is not installed (tools/install-deps.sh --tests)"; exit 77; }
[ -f "$(clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a)" ] ||
    { echo "SKIPPED: libFuzzer is not installed (tools/install-deps.sh --tests)"; exit 77; }

cmake -S "$root/tests/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ >"$build.configure.log" 2>&1 ||
    { cat "$build.configure.log"; exit 1; }
if [ ${#targets[@]} -eq 0 ]; then
    for source in "$root"/tests/fuzz/targets/*.cpp; do
        name=$(basename "$source" .cpp)
        grep -q LLVMFuzzerTestOneInput "$source" && targets+=("$name")
    done
fi
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}" >"$build/build.log" 2>&1 ||
    { tail -40 "$build/build.log"; exit 1; }

# Runs one target: its regression inputs, then the timed fuzzing.
# Prints one summary line and leaves the whole output in the build dir.
runTarget() {
    local name=$1 program="$build/fuzz_$1" log="$build/$1.log"
    local regressions="$root/tests/fuzz/regressions/$1" seeds="$root/tests/fuzz/corpus/$1"
    local work="$build/corpus/$1" artifacts="$build/artifacts/"
    mkdir -p "$work" "$artifacts" "$seeds" "$build/run/$1"
    # Files a target makes in its current directory (the engine's learn
    # file after "book") stay in the build directory.
    cd "$build/run/$1" || return 1
    : >"$log"
    local options=(-rss_limit_mb=2048 -timeout=20 -max_len=4096 -print_final_stats=1
                   "-artifact_prefix=$artifacts$1-")
    if [ -d "$regressions" ] && [ -n "$(ls -A "$regressions")" ]; then
        if ! "$program" "${options[@]}" "$regressions"/* >>"$log" 2>&1; then
            echo "$name: FAILED on a kept regression input (see $log)"
            return 1
        fi
    fi
    if ! "$program" "${options[@]}" -max_total_time="$seconds" "$work" "$seeds" >>"$log" 2>&1; then
        echo "$name: FAILED: $(grep -m1 -E 'ERROR|fuzz check failed|runtime error' "$log") (input in $artifacts, log $log)"
        return 1
    fi
    echo "$name: passed, $(awk '/stat::number_of_executed_units/ { print $2 }' "$log") runs in ${seconds}s," \
        "$(grep -oE 'cov: [0-9]+' "$log" | tail -1)"
}
export -f runTarget
export build root seconds

# Each target writes its own summary line; they are shown in target order.
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'runTarget {} >"$build/{}.summary"'
for name in "${targets[@]}"; do cat "$build/$name.summary"; done | tee "$build/summary.txt"
! grep -q FAILED "$build/summary.txt"
