#!/usr/bin/env bash
# Conversion benchmark: builds the reference set once (kept in the build folder), then converts it with
# Vorla, with the floor (stream decode, output area kept, strips encoded), with ImageMagick and with vipsthumbnail,
# and prints the ratios and the memory figures. Then the window's peak memory while it converts 10 and 118 pictures.
# $1: build folder. Pin it to two cores (taskset -c A,B bash run.sh BUILD) to stand in for a two-core machine.
# With VORLA_BENCH_BEFORE set to a folder of outputs made by an earlier build (a copy of work/vorla), every
# output is compared with it and the lowest PSNR printed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
bin=$build/bench/convert
set_dir=$bin/reference-set
bash "$here/make_reference_set.sh" "$set_dir" 2>/dev/null
"$bin/convert_bench" "$set_dir" "$bin/work"
if [ -n "${VORLA_BENCH_BEFORE:-}" ]; then
  echo "outputs against $VORLA_BENCH_BEFORE"
  "$bin/compare_outputs" "$VORLA_BENCH_BEFORE" "$bin/work/vorla" | tail -1
fi
if [ -x "$bin/window_memory" ]; then
  for count in 10 118; do
    if [ -n "${DISPLAY:-}" ]; then
      "$bin/window_memory" "$set_dir" "$count" "$bin/window-work"
    elif command -v xvfb-run >/dev/null; then
      xvfb-run -a -s "-screen 0 1920x1080x24" "$bin/window_memory" "$set_dir" "$count" "$bin/window-work"
    else
      QT_QPA_PLATFORM=offscreen "$bin/window_memory" "$set_dir" "$count" "$bin/window-work"
    fi
  done
fi
