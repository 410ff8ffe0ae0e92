#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (under a virtual X server when there is no display).
# --sanitize: the same in an AddressSanitizer/UBSan build of its own (build-sanitize/ unless VORLA_BUILD_DIR says
# otherwise); any sanitizer finding fails the test that made it.
# --core: the core and its tests alone, without the window, in a Release build of its own (build-core/): it proves
# that the core leans on no widget and that an optimised build compiles clean. Other arguments go to cmake's
# configure step.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
args=()
sanitize=false
core=false
for arg in "$@"; do
  case "$arg" in
    --sanitize) sanitize=true ;;
    --core) core=true ;;
    *) args+=("$arg") ;;
  esac
done
if $core; then
  export VORLA_BUILD_DIR=${VORLA_BUILD_DIR:-$top/build-core}
  export VORLA_BUILD_TYPE=Release
  args+=(-DVORLA_BUILD_WINDOW=OFF)
fi
if $sanitize; then
  export VORLA_BUILD_DIR=${VORLA_BUILD_DIR:-$top/build-sanitize}
  args+=(-DVORLA_SANITIZE=ON)
  # The sanitizers need no optimisation and only line tables: such a build compiles in a quarter of the time.
  export VORLA_BUILD_TYPE=Debug
  args+=("-DCMAKE_CXX_FLAGS_DEBUG=-O0 -g1")
  # Leaks that belong to system libraries, not to Vorla, are listed in the suppression file.
  export LSAN_OPTIONS="suppressions=$top/scripts/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
  export ASAN_OPTIONS="detect_leaks=1"
fi
bash "$top/scripts/setup.sh"
bash "$top/scripts/build.sh" ${args[@]+"${args[@]}"}
build=${VORLA_BUILD_DIR:-$top/build}
cd "$build"
if [ -n "${DISPLAY:-}" ]; then
  ctest --output-on-failure -j "$(nproc)"
else
  xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j "$(nproc)"
fi
