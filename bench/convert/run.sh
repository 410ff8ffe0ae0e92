#!/usr/bin/env bash
# Conversion benchmark: builds the reference set once (kept in the build folder), then converts it with
# Vorla, with the floor (decode and encode only) and with ImageMagick, and prints the ratios. $1: build folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
set_dir=$build/bench/convert/reference-set
bash "$here/make_reference_set.sh" "$set_dir" 2>/dev/null
"$build/bench/convert/convert_bench" "$set_dir" "$build/bench/convert/work"
