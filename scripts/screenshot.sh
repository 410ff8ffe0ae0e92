#!/usr/bin/env bash
# Makes docs/screenshot.png (or the given file) from the real window under a private virtual X server: the work
# page with its settings panel shown. The program runs from a private copy with a private home, so no settings of
# the user or of the build are read or written.
# Usage: scripts/screenshot.sh [output.png] [start]   (start: the start page instead of the work page)
# QT_SCALE_FACTOR is passed on, so the same script shows the window on a scaled screen.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${VORLA_BUILD_DIR:-$top/build}
output=$(realpath -m "${1:-$top/docs/screenshot.png}")
page=${2:-work}
[ -x "$build/src/app/vorla" ] || bash "$top/scripts/build.sh"

work=$(mktemp -d)
pids=()
cleanup() {
  # The program first, then its X server.
  for ((i = ${#pids[@]} - 1; i >= 0; --i)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/bin" "$work/tmp"
cp "$build/src/app/vorla" "$work/bin/vorla"

display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1920x1200x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# Installed as a package would be, so the boxes show the user's pictures folder. In a private mount namespace
# (where the system allows one) an empty /home holds a user "vorla"; elsewhere the private home stays where it is.
mkdir -p "$work/usr/bin" "$work/usr/share/applications"
mv "$work/bin/vorla" "$work/usr/bin/vorla"
cp "$top/packaging/vorla.desktop" "$work/usr/share/applications/"
start='home=$1/home; if mount -t tmpfs tmpfs /home 2>/dev/null; then home=/home/vorla; fi
mkdir -p "$home/Pictures" "$home/Desktop"
exec env HOME="$home" TMPDIR="$1/tmp" XDG_CONFIG_HOME="$home/.config" "$1/usr/bin/vorla"'
if unshare --map-root-user --mount --propagation private true 2>/dev/null; then
  unshare --map-root-user --mount --propagation private bash -c "$start" start "$work" &
else
  bash -c "$start" start "$work" &
fi
pids+=($!)
window=""
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --name '^Vorla v' 2>/dev/null | head -1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "screenshot: no window"; exit 1; }
sleep 1
if [ "$page" = work ]; then
  # The start page's large button sits in the middle of the page; F1 shows the settings panel.
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT / 2 - 10)) click 1
  sleep 1
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  xdotool key F1
  xdotool mousemove 0 0
  sleep 1
fi
mkdir -p "$(dirname "$output")"
import -window "$window" "png:$output"
echo "screenshot: $output ($(identify -format '%wx%h' "$output"))"
