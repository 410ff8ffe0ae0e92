#!/usr/bin/env bash
# `vorla --version` and `vorla --help` answer and end without a display: no window, no single-instance lock, no
# settings. The program runs from a private copy of its folder with private home, configuration, runtime and
# temporary folders, so anything it made would show there.
set -uo pipefail
ulimit -c 0
program=$1 version=$2
fail() { echo "FAIL: $*"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/home" "$work/tmp" "$work/run"
cp "$program" "$work/bin/vorla"
chmod 700 "$work/run"

run() { # arguments...; prints the output, fails on a non-zero end
    env -i PATH="$PATH" HOME="$work/home" TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/run" \
        XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=xcb timeout 20 "$work/bin/vorla" "$@"
}

cases=(
    "--version|^vorla $version\$"
    "--help|^Usage: vorla "
    "-h|^Usage: vorla "
    "-platform offscreen --version|^vorla $version\$"
)
for entry in "${cases[@]}"; do
    args=${entry%%|*} expected=${entry#*|}
    # shellcheck disable=SC2086 # the arguments are words
    out=$(run $args 2>"$work/stderr") || fail "vorla $args ended with $? ($(cat "$work/stderr"))"
    grep -qE "$expected" <<<"$out" || fail "vorla $args printed: $out"
    [ ! -s "$work/stderr" ] || fail "vorla $args wrote to stderr: $(cat "$work/stderr")"
done

made=$(cd "$work" && find home tmp run bin -mindepth 1 ! -path bin/vorla)
[ -z "$made" ] || fail "the options left files behind: $made"
# Without a display the window cannot start: the same copy without an option must fail, which proves the
# answers above never tried.
run >/dev/null 2>&1 && fail "without an option and without a display the program did not fail"
echo "ok"
