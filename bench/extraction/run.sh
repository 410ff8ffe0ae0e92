#!/usr/bin/env bash
# Usage: run.sh <build folder> [page sizes in MiB]. Prints the extraction job's time over a plain
# libcurl fetch of the same product page and description document, for pages of 0.5, 1, 2 and 4 MiB (or those
# named) of the old layout (500 picture tokens) and of today's layout (its pictures in a JSON object, and in a
# script literal that is no JSON).
set -euo pipefail
bench=$1/bench/extraction/extraction_bench
if [ ! -x "$bench" ]; then
  echo "extraction_bench not built (the test servers of tests/support are missing)"
  exit 0
fi
"$bench" "${@:2}"
