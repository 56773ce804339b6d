#!/usr/bin/env bash
# clang-tidy (.clang-tidy) over our sources, on every core: the libraries, the programs, the
# tests and the benchmarks of a configured build (its compile_commands.json; default build/).
# Any warning fails. Usage: scripts/tidy.sh [BUILD_DIR] [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build}
jobs=${2:-$(nproc)}
[ -f "$build/compile_commands.json" ] || { echo "tidy: $build/compile_commands.json missing (configure first)" >&2; exit 2; }
tidy=$(command -v clang-tidy-14 || command -v clang-tidy)
runner=$(command -v run-clang-tidy-14 || command -v run-clang-tidy)
# Our folders; never the build trees, generated files or the fuzz seeds.
dirs=$(git ls-files '*.cpp' '*.h' | cut -d/ -f1 | grep -v -e '^build' -e '\.' | sort -u | paste -sd'|')
ours="^$root/($dirs)/"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
"$runner" -clang-tidy-binary "$tidy" -p "$build" -j "$jobs" -quiet -header-filter="$ours" \
  "$ours" >"$log" 2>&1 || status=$?
if [ "$status" -ne 0 ] || grep -q -e 'warning:' -e 'error:' "$log"; then
  grep -v -e '^clang-tidy' -e 'warnings generated' -e '^Suppressed' -e 'Use -header-filter' \
    -e 'NOLINT' "$log" >&2 || true
  echo "tidy: clang-tidy found something (see above)" >&2
  exit 1
fi
echo "tidy: clean"
