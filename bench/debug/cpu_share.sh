#!/usr/bin/env bash
# CPU share of the whole tool process while the debug window talks to the simulated board.
# Usage: bench/debug/cpu_share.sh [path/to/flugkreisel-tool] [seconds]
# Runs the program under Xvfb on the port "SIM" with a fresh settings store, lets it
# settle for 5 s, then reads utime+stime from /proc/<pid>/stat over the measuring window.
set -euo pipefail
bin=${1:-$(ls -t "$(dirname "$0")"/../../build*/app/flugkreisel-tool 2>/dev/null | head -1)}
secs=${2:-30}
[[ -x "$bin" ]] || { echo "no program at '$bin'" >&2; exit 1; }
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

HOME="$home" XDG_CONFIG_HOME="$home/.config" xvfb-run -a -s "-screen 0 1280x1024x24" \
  bash -c '
    "$0" --port SIM >/dev/null 2>&1 &
    pid=$!
    sleep 5
    ticks() { awk "{print \$14 + \$15}" /proc/$pid/stat; }
    hz=$(getconf CLK_TCK)
    t0=$(ticks); s0=$(date +%s.%N)
    sleep "$1"
    t1=$(ticks); s1=$(date +%s.%N)
    kill $pid; wait $pid 2>/dev/null || true
    awk -v a="$t0" -v b="$t1" -v s="$s0" -v e="$s1" -v hz="$hz" \
      "BEGIN { cpu = (b - a) / hz; wall = e - s;
               printf \"cpu %.2f s over %.1f s wall: %.2f %% of one core\n\", cpu, wall, 100 * cpu / wall }"
  ' "$bin" "$secs"
