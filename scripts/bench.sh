#!/usr/bin/env bash
# Builds the benchmarks (Release, build-bench/) and runs every bench/<dir>/run.sh, or only those named.
# Each prints its results as ratios against a reference measured in the same run. Never part of the tests.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${VORLA_BENCH_BUILD_DIR:-$top/build-bench}
bash "$top/scripts/setup.sh"
VORLA_BUILD_DIR=$build VORLA_BUILD_TYPE=Release bash "$top/scripts/build.sh" -DVORLA_BUILD_BENCH=ON -DVORLA_BUILD_TESTS=OFF
names=("$@")
[ ${#names[@]} -gt 0 ] || names=($(cd "$top/bench" && for d in */; do [ -f "$d/run.sh" ] && echo "${d%/}"; done))
for name in "${names[@]}"; do
  echo "== $name"
  bash "$top/bench/$name/run.sh" "$build"
done
