#!/usr/bin/env bash
# Installs what is missing, builds, and starts the Vorla window.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup.sh"
bash "$top/scripts/build.sh" -DVORLA_BUILD_WINDOW=ON
build=${VORLA_BUILD_DIR:-$top/build}
exec "$build/src/app/vorla"
