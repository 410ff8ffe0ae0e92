#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (under a virtual X server when there is no display).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup.sh"
bash "$top/scripts/build.sh" "$@"
build=${VORLA_BUILD_DIR:-$top/build}
cd "$build"
if [ -n "${DISPLAY:-}" ]; then
  ctest --output-on-failure -j "$(nproc)"
else
  xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j "$(nproc)"
fi
