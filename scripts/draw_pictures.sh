#!/usr/bin/env bash
# Draws the window's pictures again into src/resources/pictures/ with the drawing program of src/resources.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${VORLA_BUILD_DIR:-$top/build}
cmake --build "$build" --target draw_pictures
"$build/src/resources/draw_pictures" "$top/src/resources/pictures"
