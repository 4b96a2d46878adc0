#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

# Every program the scripts and tests call comes from one of these (the rest
# -- bash, coreutils, findutils, grep, sed, mawk, util-linux, dpkg, apt -- are
# part of every Debian system):
#   cmake, ctest, cpack: cmake              git: git (check-format, bench-stuck-line)
#   cc, c++, make: build-essential          clang, clang++: clang (fuzz.sh)
#   clang-format: clang-format              lupdate, lrelease: qt6-l10n-tools
#   valgrind: valgrind                      Xvfb, xvfb-run: xvfb, xauth
#   convert: imagemagick                    rsvg-convert: librsvg2-bin
#   ps (the benchmarks' busiest processes): procps
#   desktop-file-validate: desktop-file-utils
#   appstreamcli: appstream                 dpkg-shlibdeps: dpkg-dev
#   man: man-db                             groff: groff-base
#   lintian: lintian (test-deb.sh)          file, python3: file, python3
packages=(
  build-essential cmake pkg-config git
  clang libclang-rt-14-dev clang-format
  qt6-base-dev libqt6opengl6-dev libqcustomplot-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  libgl-dev libxkbcommon-dev libarchive-dev
  libgtest-dev libbenchmark-dev valgrind
  xvfb xauth x11-utils imagemagick procps
  librsvg2-bin desktop-file-utils appstream dpkg-dev file man-db groff-base python3 lintian
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
