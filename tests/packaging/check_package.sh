#!/usr/bin/env bash
# Validates the desktop file and the metainfo, builds the Debian package of this build into a temporary folder,
# unpacks it there (the machine's own packages stay untouched), runs the unpacked `vorla --version` and checks the
# package's file list and its dependencies.
# Usage: check_package.sh <build folder> <source folder> <version> <metainfo id>
set -uo pipefail
build=$1 source=$2 version=$3 id=$4
fail() { echo "FAIL: $*"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The validators speak up for warnings and hints too; a clean file gets no word from them.
out=$(desktop-file-validate --no-hints "$source/packaging/vorla.desktop" 2>&1) || fail "desktop file: $out"
[ -z "$out" ] || fail "desktop file: $out"
metainfo=$build/packaging/$id.metainfo.xml
out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "metainfo: $out"
grep -qE '^[EW]:' <<<"$out" && fail "metainfo: $out"
newest=$(grep -m1 -o '<release version="[^"]*"' "$metainfo" | cut -d'"' -f2)
[ "$newest" = "$version" ] || fail "the newest release of the metainfo is $newest, the program is $version"

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/out/vorla_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "no package in $work/out"
echo "package: $(basename "$deb")"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libqt6widgets6 libqt6network6 libcurl4 libvips42; do
    grep -qE "(^|, )$library( |,|$)" <<<"$depends" || fail "Depends lacks $library (dpkg-shlibdeps did not run?)"
done

root=$work/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x"
answer=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/vorla" --version) || fail "the unpacked vorla --version failed"
[ "$answer" = "vorla $version" ] || fail "the unpacked vorla --version said: $answer"

files=$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | sort)
echo "files:"
sed 's/^/  /' <<<"$files"
required=(usr/bin/vorla usr/share/applications/vorla.desktop "usr/share/metainfo/$id.metainfo.xml"
          usr/share/man/man1/vorla.1.gz usr/share/doc/vorla/copyright usr/share/doc/vorla/changelog.gz
          usr/bin/vorla-cli usr/share/man/man1/vorla-cli.1.gz
          usr/share/icons/hicolor/scalable/apps/vorla.svg
          usr/bin/vorla-browser-host etc/chromium/native-messaging-hosts/vorla.browser_host.json
          etc/opt/chrome/native-messaging-hosts/vorla.browser_host.json
          usr/lib/mozilla/native-messaging-hosts/vorla.browser_host.json)
for browser in chromium firefox; do
    for file in manifest.json background.js page.js sites.js icon48.png icon128.png; do
        required+=("usr/share/vorla/browser/$browser/$file")
    done
done
for size in 16 32 48 64 128 256; do
    required+=("usr/share/icons/hicolor/${size}x${size}/apps/vorla.png")
done
for file in "${required[@]}"; do
    grep -qxF "$file" <<<"$files" || fail "the package lacks $file"
done
# Programs, and the desktop's and Debian's own places: nothing else of the build (no libraries, headers, tests).
allowed='^(usr/(bin/[a-z-]+|share/applications/vorla\.desktop|share/metainfo/[^/]+\.metainfo\.xml|share/man/man1/[a-z-]+\.1\.gz|share/doc/vorla/(copyright|changelog\.gz)|share/icons/hicolor/[^/]+/apps/vorla\.(png|svg)|share/vorla/browser/(chromium|firefox)/[a-z0-9]+\.(js|json|png)|lib/mozilla/native-messaging-hosts/vorla\.browser_host\.json)|etc/(chromium|opt/chrome)/native-messaging-hosts/vorla\.browser_host\.json)$'
stray=$(grep -vE "$allowed" <<<"$files")
[ -z "$stray" ] || fail "files the package should not hold: $stray"
for size in 16 32 48 64 128 256; do
    png=$root/usr/share/icons/hicolor/${size}x${size}/apps/vorla.png
    # A PNG's width and height are the big-endian words at bytes 16 and 20.
    dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{ print $3 * 256 + $4, $7 * 256 + $8 }')
    [ "$dims" = "$size $size" ] || fail "the ${size}x${size} icon is $dims"
done
# The host manifests admit our extension alone.
grep -q '"chrome-extension://jgokeankkphcgjeekgnhggplbmlkbmoc/"' "$root/etc/chromium/native-messaging-hosts/vorla.browser_host.json" ||
    fail "the Chromium host manifest does not name the extension"
grep -q '"companion@vorla"' "$root/usr/lib/mozilla/native-messaging-hosts/vorla.browser_host.json" ||
    fail "the Firefox host manifest does not name the extension"
dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles 2>/dev/null | grep -qx /etc/chromium/native-messaging-hosts/vorla.browser_host.json ||
    fail "the host manifests under /etc are no conffiles"
echo "ok"
