# Sourced by the tests that drive a real UCI interface (a GUI program) with
# relayo and tarnwick: a private X display under Xvfb with openbox, a
# scratch directory, bounded polling and windows found by their titles.
#
# The sourcing script sets log (the file shown on a failure, usually
# relayo's log) and calls startDisplay once; everything started is ended
# and the scratch directory removed when the script ends.

skip() { echo "SKIP: $*"; exit 77; }
fail() {
    echo "FAIL: $*"
    [ -f "$log" ] && sed 's/^/  /' "$log" | grep -v "option name" | head -60
    exit 1
}

# Skips unless every program named can be found.
needPrograms() {
    local program
    for program in "$@"; do
        command -v "$program" >/dev/null 2>&1 ||
            skip "$program is not installed (tools/install-deps.sh --tests installs it)"
    done
}

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Waits (bounded) until the command succeeds; 0.1 s between tries.
poll() {
    local tries=$1
    shift
    for _ in $(seq "$tries"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
has_window() { [ -n "$(window "$1")" ]; }
no_window() { [ -z "$(window "$1")" ]; }

# Xvfb on a free display with openbox on it, and a home, configuration and
# run-time directory of the test's own for the programs started after it.
startDisplay() {
    local display="" number
    for number in $(seq 90 190); do
        if [ ! -e "/tmp/.X11-unix/X$number" ] && [ ! -e "/tmp/.X$number-lock" ]; then
            display=":$number"
            break
        fi
    done
    [ -n "$display" ] || skip "no free X display number"
    Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    pids+=($!)
    poll 100 xdpyinfo -display "$display" >/dev/null 2>&1 || skip "Xvfb did not start"

    mkdir -p "$work/home/.config" "$work/run"
    chmod 700 "$work/run"
    export DISPLAY="$display" HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
    export XDG_RUNTIME_DIR="$work/run"
    openbox >"$work/openbox.log" 2>&1 &
    pids+=($!)
}
