#!/usr/bin/env bash
# Runs the scanner benchmark built in the build folder given as $1.
set -euo pipefail
"$1/bench/scan/scan_bench"
