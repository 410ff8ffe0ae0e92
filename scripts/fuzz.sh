#!/usr/bin/env bash
# Builds the libFuzzer targets of the picture-address engine, today's layouts, saved pages, the whole extraction,
# the reply decoder, the command line's inputs and the browser companion's messages with clang, under
# AddressSanitizer and UndefinedBehaviorSanitizer, into build-fuzz/, and runs each for the given number of seconds,
# one at a time.
# Usage: scripts/fuzz.sh [seconds per target, default 60] [target ...]
#        (targets: normalise scan description layouts saved_page extraction reply_decoder object_literal html
#         manifest folder_name address_list options browser_message)
# A target that finds a fault stops, leaves its input under build-fuzz/artifacts/, and the script fails.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(normalise scan description layouts saved_page extraction reply_decoder
  object_literal html manifest folder_name address_list options browser_message)
build=${VORLA_FUZZ_BUILD_DIR:-$top/build-fuzz}

bash "$top/scripts/setup.sh"
CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVORLA_FUZZ=ON -DVORLA_BUILD_TESTS=OFF -DVORLA_BUILD_WINDOW=OFF >/dev/null
cmake --build "$build" -j 2 --target "${targets[@]/#/fuzz_}"

mkdir -p "$build/artifacts"
for name in "${targets[@]}"; do
  corpus=$build/corpus/$name
  mkdir -p "$corpus"
  [ -d "$top/fuzz/seeds/$name" ] && cp -n "$top/fuzz/seeds/$name"/* "$corpus"/ 2>/dev/null || true
  echo "== fuzz_$name for ${seconds}s"
  log=$build/fuzz_$name.log
  status=0
  "$build/fuzz/fuzz_$name" "$corpus" -dict="$top/fuzz/dict/engine.dict" -max_total_time="$seconds" \
    -max_len=65536 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$name-" >"$log" 2>&1 || status=$?
  grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || true
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$log"
    echo "fuzz_$name found a fault (exit $status); its input is in $build/artifacts/, the whole log in $log"
    exit 1
  fi
done
