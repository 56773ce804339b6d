#!/usr/bin/env bash
# Installs the Debian packages that are missing, and nothing when all are there.
# Usage: scripts/deps.sh build|test|package|docs
set -euo pipefail
build=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-serialport-dev libqcustomplot-dev
       libvterm-dev libcrypto++-dev libgl-dev qt6-qpa-plugins qt6-translations-l10n
       qt6-l10n-tools qt6-tools-dev)
test=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth socat avrdude srecord python3-intelhex
      clang clang-tidy clang-format fonts-dejavu-core appstream)
# The Debian package (dpkg-shlibdeps), lintian and the check in a fresh root
# (scripts/package-check.sh).
package=(dpkg-dev debootstrap lintian)
# The README's screenshots (scripts/screenshots.sh).
docs=(xvfb xauth xdotool imagemagick)
want=("${build[@]}")
case "${1:-build}" in
  test) want+=("${test[@]}") ;;
  package) want+=("${package[@]}") ;;
  docs) want+=("${docs[@]}") ;;
esac

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
