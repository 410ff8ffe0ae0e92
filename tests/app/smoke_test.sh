#!/usr/bin/env bash
# Starts the real program on the X display, finds its window by its caption, starts a second copy and checks
# that the second one ends on its own while the first one stays. Skipped (77) without a display.
set -uo pipefail
program=$1
[ -n "${DISPLAY:-}" ] || { echo "no X display"; exit 77; }
# A private temporary folder: the lock file and the local socket of this run meet nobody else's.
export TMPDIR=$(mktemp -d)
export XDG_RUNTIME_DIR=$TMPDIR
first=""
cleanup() {
    [ -n "$first" ] && kill "$first" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$TMPDIR"
}
trap cleanup EXIT

wait_for() { # seconds, command...
    local limit=$(($1 * 10)); shift
    for ((i = 0; i < limit; ++i)); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
    return 1
}

"$program" &
first=$!
wait_for 60 xdotool search --onlyvisible --name '^Vorla v[0-9]+\.[0-9]+\.[0-9]+$' || { echo "no window with the caption"; exit 1; }
windows_before=$(xdotool search --onlyvisible --name '^Vorla v' | wc -l)

"$program" &
second=$!
if ! wait_for 30 bash -c "! kill -0 $second"; then
    echo "the second copy did not end"; kill "$second"; exit 1
fi
wait "$second"; rc=$?
[ "$rc" -eq 0 ] || { echo "the second copy ended with $rc"; exit 1; }
kill -0 "$first" || { echo "the first copy ended"; exit 1; }
windows_after=$(xdotool search --onlyvisible --name '^Vorla v' | wc -l)
[ "$windows_after" -eq "$windows_before" ] || { echo "windows: $windows_before before, $windows_after after"; exit 1; }

# The keyboard reaches the window: the enter button has the focus, Tab moves it to "关于程序" and Space opens the
# about box, whose caption is its own with nothing added to it.
window=$(xdotool search --onlyvisible --name '^Vorla v' | head -1)
xdotool windowfocus "$window"
sleep 0.5
xdotool key Tab space
if ! wait_for 20 xdotool search --onlyvisible --name '^关于程序$'; then
    echo "no about box captioned 关于程序:"; xdotool search --onlyvisible --name '.' getwindowname %@; exit 1
fi
echo "ok: one window, the second copy ended, the about box has its own caption"
