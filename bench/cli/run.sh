#!/usr/bin/env bash
# Usage: run.sh <build folder>. Prints vorla-cli get's time over `curl --parallel --parallel-max 6` for 50 products
# of 20 pictures, with 0 and with 30 ms before each reply, with its default four connections and with six (curl's
# six transfers at once), and vorla-cli's peak memory for 10 and for 50 products (it must not grow with the number
# of products). Pin it (taskset -c A,B bash run.sh BUILD) to see a two-core machine.
set -euo pipefail
bench=$1/bench/cli/cli_bench
if [ ! -x "$bench" ]; then
  echo "cli_bench not built (the test servers of tests/support are missing)"
  exit 0
fi
"$bench" ratio 50 20 0
"$bench" ratio 50 20 0 6
"$bench" ratio 50 20 30
"$bench" ratio 50 20 30 6
"$bench" memory 10 20
"$bench" memory 50 20
