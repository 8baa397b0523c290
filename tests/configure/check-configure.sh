#!/usr/bin/env bash
# Configures the source tree given as the first argument in scratch build
# folders, with the generator and compiler given next, once per case below,
# and checks whether configuring succeeded, what it said about the tests and
# whether test programs would be built.
set -uo pipefail
source_dir=$1 generator=$2 compiler=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/configure-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

hidden=-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
# name | configure arguments | expected status (0 success, 1 failure) |
# a line the output must hold | whether the test programs are built
cases=(
    "plain, GoogleTest hidden|$hidden|0|-- Tests: off (GoogleTest not found|no"
    "asked for, GoogleTest hidden|$hidden -DBUILD_TESTING=ON|1|tools/install-deps.sh --tests|no"
    "switched off|-DBUILD_TESTING=OFF|0|-- Tests: off (BUILD_TESTING=OFF)|no"
    "asked for|-DBUILD_TESTING=ON|0|-- Tests: on (BUILD_TESTING=ON)|yes"
    "plain, GoogleTest found||0|-- Tests: on (GoogleTest found|yes"
)

number=0
for entry in "${cases[@]}"; do
    IFS='|' read -r name arguments expected_status expected_line tests_built <<<"$entry"
    number=$((number + 1))
    build=$work/build$number
    # CMake's file interface lists the targets, whatever the generator.
    mkdir -p "$build/.cmake/api/v1/query"
    touch "$build/.cmake/api/v1/query/codemodel-v2"
    # shellcheck disable=SC2086 # the arguments are words
    cmake -S "$source_dir" -B "$build" -G "$generator" -DCMAKE_CXX_COMPILER="$compiler" \
        $arguments >"$work/out$number.txt" 2>&1
    status=$?
    [ $status -eq 0 ] && got_status=0 || got_status=1
    [ "$got_status" = "$expected_status" ] ||
        fail "$name: configure exited with $status (expected $([ "$expected_status" = 0 ] && echo success || echo failure))"
    grep -qF -- "$expected_line" "$work/out$number.txt" ||
        fail "$name: the output lacks '$expected_line'"
    if [ "$got_status" = 0 ]; then
        # The programs are always there; the test programs only with tests.
        targets=$(ls "$build/.cmake/api/v1/reply")
        for program in tarnwick relayo tbgen tbcompress; do
            grep -q -- "^target-$program-" <<<"$targets" || fail "$name: no $program target"
        done
        if grep -q -- "^target-driver_tests-" <<<"$targets"; then built=yes; else built=no; fi
        [ "$built" = "$tests_built" ] || fail "$name: test programs built: $built (expected $tests_built)"
        if [ "$tests_built" = no ] && grep -rqsi gtest "$build" --include=link.txt --include=build.ninja; then
            fail "$name: a program links GoogleTest"
        fi
    fi
    if [ $failures -gt 0 ]; then
        echo "--- configure output of '$name':"
        cat "$work/out$number.txt"
        break
    fi
done

[ $failures -eq 0 ] && echo "configure: all ${#cases[@]} cases passed"
exit $((failures > 0))
