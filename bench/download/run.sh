#!/usr/bin/env bash
# Usage: run.sh <build folder>. Prints the job's time over the curl command line's for 300 pictures, and the job's
# peak memory for 300 and for 1,200 pictures (each count in a process of its own).
set -euo pipefail
bench=$1/bench/download/download_bench
if [ ! -x "$bench" ]; then
  echo "download_bench not built (the test servers of tests/support are missing)"
  exit 0
fi
"$bench" ratio 300
"$bench" memory 300
"$bench" memory 1200
