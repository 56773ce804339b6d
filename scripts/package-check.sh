#!/usr/bin/env bash
# Builds the Debian package, checks it with lintian, installs it with its dependencies into a
# fresh Debian 12 root (debootstrap --variant=minbase) and runs the installed programs there:
# --version, --help, a headless command on the simulated board, and the windows offscreen on
# "SIM", which must keep running until they are stopped. Needs root and Debian's mirror;
# takes a few minutes.
# Usage: scripts/package-check.sh [build folder]        (default: build-package)
# FK_DEBIAN_MIRROR overrides the mirror; the root is removed at the end unless FK_KEEP_ROOT=1.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -ne 0 ]; then
  echo "package-check: needs root for debootstrap and chroot; try: sudo $0 $*" >&2
  exit 1
fi
scripts/deps.sh package

build=$(realpath -m "${1:-build-package}")
mirror=${FK_DEBIAN_MIRROR:-http://deb.debian.org/debian}
step() { printf '\n== %s\n' "$*"; }
fail() { echo "package-check: FAILED: $*" >&2; exit 1; }

step "Building the package in $build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFK_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "${FK_JOBS:-4}" >/dev/null
rm -f "$build"/flugkreisel-tool_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/flugkreisel-tool_*.deb)
echo "$(basename "$deb"), $(du -k "$deb" | cut -f1) KiB"
dpkg-deb --field "$deb" Package Version Architecture Depends Recommends
dpkg-deb --field "$deb" Depends | grep -q libqt6widgets6 || fail "Depends does not name the Qt libraries"
[ "$(dpkg-deb --field "$deb" Recommends)" = avrdude ] || fail "avrdude is not recommended"
dpkg-deb --contents "$deb" | grep -q ' ./usr/share/doc/flugkreisel-tool/copyright$' \
  || fail "no /usr/share/doc/flugkreisel-tool/copyright"

step "lintian (errors fail)"
lintian --fail-on error "$deb" || fail "lintian reports errors"

root=$(mktemp -d "${TMPDIR:-/tmp}/fk-package-check.XXXXXX")
chmod 755 "$root"  # apt downloads as the user _apt
cleanup() {
  mountpoint -q "$root/proc" && umount "$root/proc"
  if [ "${FK_KEEP_ROOT:-0}" = 1 ]; then echo "root kept in $root"; else rm -rf --one-file-system "$root"; fi
}
trap cleanup EXIT

step "Debian 12 minimal root in $root"
mkdir -p "$build/debootstrap-cache"
debootstrap --variant=minbase --cache-dir="$build/debootstrap-cache" bookworm "$root" "$mirror" \
  >"$build/debootstrap.log" 2>&1 || { tail -20 "$build/debootstrap.log"; fail "debootstrap"; }
cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb ${mirror%/debian}/debian-security bookworm-security main
EOF
mount -t proc proc "$root/proc" || echo "(no /proc in the root; continuing without)"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }
echo "$(in_root dpkg-query -W -f='.' | wc -c) packages before"

step "apt-get install ./$(basename "$deb")"
cp "$deb" "$root/tmp/"
in_root apt-get update -qq
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  "/tmp/$(basename "$deb")" >"$build/apt-install.log" 2>&1 || { tail -20 "$build/apt-install.log"; fail "apt-get install"; }
echo "$(in_root dpkg-query -W -f='.' | wc -c) packages after"
files=$(in_root dpkg -L flugkreisel-tool | while read -r f; do [ -f "$root$f" ] && echo "$f"; done)
grep -v '/icons/' <<<"$files"
echo "and $(grep -c '/icons/' <<<"$files") icons in /usr/share/icons/hicolor"

step "Qt's desktop platform plugin finds its libraries"
xcb=$(in_root find /usr/lib -name libqxcb.so)
[ -n "$xcb" ] || fail "no libqxcb.so installed"
! in_root ldd "$xcb" | grep 'not found' || fail "$xcb misses libraries"
echo "$xcb: all libraries there"

step "flugkreisel-tool --version"
[ "$(in_root flugkreisel-tool --version | head -1)" = "flugkreisel-tool $(dpkg-deb --field "$deb" Version)" ] \
  || fail "--version does not print the package's version"
in_root flugkreisel-tool --version

step "flugkreisel-tool --help"
in_root flugkreisel-tool --help || fail "--help exited with $?"

step "boardsim --help (first lines)"
in_root boardsim --help >"$build/boardsim-help.txt" || fail "boardsim --help"
head -3 "$build/boardsim-help.txt"

step "flugkreisel-tool --init-eeprom --port SIM"
code=0
in_root flugkreisel-tool --init-eeprom --port SIM >"$build/init-eeprom.log" 2>&1 || code=$?
tr "\r" "\n" <"$build/init-eeprom.log" | grep -v "^\s*$" | tail -3
[ "$code" -eq 0 ] || fail "--init-eeprom on SIM exited with $code"
echo "exit 0"

step "QT_QPA_PLATFORM=offscreen timeout 5 flugkreisel-tool --port SIM"
code=0
in_root env QT_QPA_PLATFORM=offscreen timeout 5 flugkreisel-tool --port SIM || code=$?
[ "$code" -eq 124 ] || fail "the windows ended by themselves with $code before the 5 s were up"
echo "still running after 5 s, stopped by timeout (exit 124)"

printf '\npackage-check: OK\n'
