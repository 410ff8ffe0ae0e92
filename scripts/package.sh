#!/usr/bin/env bash
# Builds the Debian package of Vorla (Release, installed under /usr) into build-package/ and checks it with lintian.
# The package's dependencies come from dpkg-shlibdeps. Install it with: sudo apt install ./build-package/vorla_*.deb
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${VORLA_PACKAGE_BUILD_DIR:-$top/build-package}
bash "$top/scripts/setup.sh"
VORLA_BUILD_DIR=$build VORLA_BUILD_TYPE=Release bash "$top/scripts/build.sh" \
  -DCMAKE_INSTALL_PREFIX=/usr -DVORLA_BUILD_TESTS=OFF "$@"
rm -f "$build"/vorla_*.deb
(cd "$build" && cpack --config CPackConfig.cmake)
deb=$(ls "$build"/vorla_*.deb)
echo "== $deb"
dpkg-deb -f "$deb" Package Version Depends Recommends
lintian --fail-on error "$deb"
