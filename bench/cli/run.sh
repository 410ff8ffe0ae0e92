#!/usr/bin/env bash
# Usage: run.sh <build folder>. Prints vorla-cli get's time over the curl command line's for 20 products of 30
# pictures, and vorla-cli's peak memory for 10 and for 40 products (it must not grow with the number of products).
set -euo pipefail
bench=$1/bench/cli/cli_bench
if [ ! -x "$bench" ]; then
  echo "cli_bench not built (the test servers of tests/support are missing)"
  exit 0
fi
"$bench" ratio 20 30
"$bench" memory 10 30
"$bench" memory 40 30
