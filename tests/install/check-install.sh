#!/usr/bin/env bash
# Installs the build given as the argument into a temporary prefix and
# checks what was installed.
set -euo pipefail
build=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/install-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

cmake --install "$build" --prefix "$prefix" >"$work/install.log"

# Exactly these files, nothing missing and nothing stray.
expected_files="bin/relayo
bin/tarnwick
bin/tbcompress
bin/tbgen
share/doc/relayo/Relayo.eng.example
share/doc/relayo/Relayo.html
share/doc/relayo/tarnwick.eng
share/man/man6/relayo.6
share/man/man6/tarnwick.6
share/man/man6/tbgen.6"
installed_files=$(cd "$prefix" && find . -type f -printf '%P\n' | LC_ALL=C sort)
[ "$installed_files" = "$expected_files" ] ||
    fail "installed files differ from the expected list:
$(diff <(echo "$expected_files") <(echo "$installed_files"))"
for program in tarnwick relayo tbgen tbcompress; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is not executable"
done

# The manual pages: every section a reader looks for, and no formatter
# warnings (when groff is there to format them).
for page in tarnwick relayo tbgen; do
    for section in NAME SYNOPSIS DESCRIPTION FILES EXAMPLES "EXIT STATUS"; do
        grep -q "^\.SH \"\{0,1\}$section" "$prefix/share/man/man6/$page.6" ||
            fail "$page.6 has no $section section"
    done
    if command -v groff >/dev/null; then
        warnings=$(groff -man -ww -z "$prefix/share/man/man6/$page.6" 2>&1)
        [ -z "$warnings" ] || fail "$page.6 formats with warnings: $warnings"
    fi
done

# Every command-line form of the engine is in its synopsis.
synopsis=$(sed -n '/^\.SH SYNOPSIS/,/^\.SH/p' "$prefix/share/man/man6/tarnwick.6")
for form in speedtest perft makeBook weedBook exportBook '\\-\\-help' '\\-\\-version'; do
    grep -q -- "$form" <<<"$synopsis" || fail "tarnwick.6's synopsis lacks $form"
done

# Every form of the table tools is in theirs.
synopsis=$(sed -n '/^\.SH SYNOPSIS/,/^\.SH/p' "$prefix/share/man/man6/tbgen.6")
for form in '\\-\\-all' '\\-\\-verify' '\\-\\-threads' '\\-\\-memory' '\\-\\-plain' \
    '\\-\\-compress' '\\-\\-both' tbcompress '\\-\\-block\\-bits' '\\-\\-store'; do
    grep -q -- "$form" <<<"$synopsis" || fail "tbgen.6's synopsis lacks $form"
done

# The installed engine answers an interface.
answer=$(printf 'xboard\nprotover 2\nquit\n' | timeout 20 "$prefix/bin/tarnwick" || true)
grep -q '^feature done=1$' <<<"$answer" || fail "the installed tarnwick did not answer protover 2"

# The installed table tools write a table the installed engine takes: kqk
# generated, then compressed, alone in the directory given to tbpath.
mkdir -p "$work/tables" "$work/compressed"
"$prefix/bin/tbgen" "$work/tables" kqk >/dev/null || fail "the installed tbgen failed"
"$prefix/bin/tbcompress" "$work/tables/kqk.nbw" "$work/compressed/kqk.nbw.emd" >/dev/null ||
    fail "the installed tbcompress failed"
answer=$(printf 'tbpath %s\nquit\n' "$work/compressed" | timeout 20 "$prefix/bin/tarnwick" || true)
grep -q '^Including .*Endgame Table Bases' <<<"$answer" ||
    fail "the installed tarnwick did not take the tables of the installed tools"

# Waits (at most 30 s) until the file named first holds a line matching the
# pattern given second.
wait_for_line() {
    for _ in $(seq 300); do
        grep -q "$2" "$1" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

# The installed configuration for tarnwick is ready: relayo started with it
# from anywhere runs the installed engine and answers a search.
mkdir -p "$work/elsewhere"
(
    cd "$work/elsewhere"
    {
        printf 'uci\nisready\nposition startpos moves e2e4\ngo depth 3\n'
        wait_for_line "$work/uci.txt" '^bestmove '
        echo quit
    } | timeout 60 "$prefix/bin/relayo" "$prefix/share/doc/relayo/tarnwick.eng" >"$work/uci.txt"
) || fail "relayo with the installed tarnwick.eng ended with status $?"
grep -q '^id name Tarnwick' "$work/uci.txt" || fail "relayo with tarnwick.eng did not name Tarnwick"
grep -q '^bestmove [a-h][1-8][a-h][1-8]' "$work/uci.txt" ||
    fail "relayo with the installed tarnwick.eng gave no move: $(tail -3 "$work/uci.txt")"

# The installed adapter opens the installed help page with the desktop's
# opener (a stand-in that records its argument), started where there is no
# Relayo.html.
mkdir -p "$work/bin" "$work/run"
cat >"$work/bin/xdg-open" <<SCRIPT
#!/bin/sh
echo "\$1" > "$work/opened.tmp" && mv "$work/opened.tmp" "$work/opened.txt"
SCRIPT
chmod +x "$work/bin/xdg-open"
cp "$prefix/share/doc/relayo/Relayo.eng.example" "$work/run/Relayo.eng"
(
    cd "$work/run"
    {
        echo "setoption name Help"
        for _ in $(seq 300); do
            [ -f "$work/opened.txt" ] && break
            sleep 0.1
        done
        echo quit
    } | PATH="$work/bin:$PATH" timeout 60 "$prefix/bin/relayo" >/dev/null
)
opened=$(cat "$work/opened.txt" 2>/dev/null || true)
[ "$opened" = "$prefix/bin/../share/doc/relayo/Relayo.html" ] ||
    fail "relayo opened '$opened', not the installed help page"

[ $failures -eq 0 ] && echo "install layout: all checks passed"
exit $((failures > 0))
