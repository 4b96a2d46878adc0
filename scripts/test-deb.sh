#!/usr/bin/env bash
# Builds the Debian package k75-tools, checks it with lintian, installs it on
# this machine with apt-get, checks what it installed and removes it again. Needs root or sudo, and a
# machine where k75-tools is not installed already (the test removes it).
#   scripts/test-deb.sh            (BUILD_DIR, default build-deb)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build-deb}
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

if dpkg-query -W -f='${Status}' k75-tools 2>/dev/null | grep -q "install ok installed"; then
  echo "test-deb: k75-tools is installed on this machine already; this test would remove it." >&2
  echo "test-deb: remove it first (sudo apt-get remove k75-tools) and run the test again." >&2
  exit 2
fi

launcher=()
if command -v ccache > /dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
# Only the installed programs are built: the package needs neither the tests
# nor the benchmarks.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DK75_BUILD_BENCH=OFF \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON "${launcher[@]}" > /dev/null
cmake --build "$build" -j "$(nproc)" --target fcdemo gimcal gimbal-sim framedump fcdemo_icons \
  gimcal_icons > /dev/null
rm -f "$build"/k75-tools_*.deb
(cd "$build" && cpack -G DEB > /dev/null)
deb=$(realpath "$build"/k75-tools_*.deb)
echo "test-deb: built $deb"
dpkg-deb --field "$deb" Package Version Depends

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The checks Debian runs on its own packages: an error or a warning fails.
if command -v lintian > /dev/null; then
  lintian --fail-on error,warning --tag-display-limit 0 "$deb" ||
    fail "lintian reports errors or warnings on $deb"
else
  fail "lintian is not installed (scripts/install-deps.sh installs it)"
fi
for page in fcdemo gimcal gimbal-sim framedump; do
  dpkg-deb --contents "$deb" | grep -q "/usr/share/man/man1/$page.1.gz$" ||
    fail "no compressed man page for $page in the package"
done
for doc in copyright changelog.gz; do
  dpkg-deb --contents "$deb" | grep -q "/usr/share/doc/k75-tools/$doc$" ||
    fail "no /usr/share/doc/k75-tools/$doc in the package"
done
installed=0
remove_package() {
  if [ "$installed" = 1 ]; then
    $sudo apt-get remove -y -q k75-tools > /dev/null
    installed=0
  fi
}
trap remove_package EXIT

export DEBIAN_FRONTEND=noninteractive
$sudo apt-get install -y -q "$deb" > /dev/null
installed=1

version=$(sed -n 's/^project(k75_tools VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
scratch=$(mktemp -d)
trap 'remove_package; rm -rf "$scratch"' EXIT
export XDG_CONFIG_HOME=$scratch QT_QPA_PLATFORM=offscreen

for program in fcdemo gimcal gimbal-sim framedump; do
  [ "$(command -v "$program")" = "/usr/bin/$program" ] || fail "$program is not /usr/bin/$program"
  out=$("/usr/bin/$program" --version 2>&1) || fail "$program --version exited with $?"
  [ "$out" = "$program $version" ] || fail "$program --version printed '$out', not '$program $version'"
  man -w "$program" > /dev/null 2>&1 || fail "no man page for $program"
done
/usr/bin/framedump --help | grep -q "^Usage: framedump" || fail "framedump --help shows no usage"

# The windows start from the package (their libraries resolve) and keep running.
for program in fcdemo gimcal; do
  status=0
  timeout 3 "/usr/bin/$program" --port /dev/null > "$scratch/$program.out" 2>&1 || status=$?
  [ "$status" = 124 ] || fail "$program ended with status $status within 3 s: $(cat "$scratch/$program.out")"
done

for tool in fcdemo gimcal; do
  id=io.github.k75tools.$tool
  desktop=/usr/share/applications/$id.desktop
  metainfo=/usr/share/metainfo/$id.metainfo.xml
  [ -f "$desktop" ] && desktop-file-validate "$desktop" || fail "desktop entry $desktop"
  [ -f "$metainfo" ] && appstreamcli validate --no-net "$metainfo" > /dev/null ||
    fail "AppStream metainfo $metainfo"
  [ -f "/usr/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon for $tool"
  for size in 16 24 32 48 64 128 256; do
    [ -f "/usr/share/icons/hicolor/${size}x${size}/apps/$id.png" ] || fail "no ${size}px icon for $tool"
  done
done
if [ -f serial/udev/70-k75-tools.rules ]; then
  [ -f /usr/lib/udev/rules.d/70-k75-tools.rules ] || fail "udev rule not installed"
fi

remove_package
[ ! -e /usr/bin/fcdemo ] || fail "/usr/bin/fcdemo is still there after the package was removed"

if [ "$failures" -gt 0 ]; then
  echo "test-deb: $failures check(s) failed"
  exit 1
fi
echo "test-deb: package installed, checked and removed"
