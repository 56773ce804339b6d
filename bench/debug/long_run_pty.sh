#!/usr/bin/env bash
# The program for an hour (or the minutes given) against boardsim on a pseudo-terminal, under
# Xvfb, with the scope recording: the tool's CPU share and resident memory sampled each
# minute, so a leak or work that grows with the recording shows as a slope.
# Usage: bench/debug/long_run_pty.sh [minutes, default 60] [output folder, default a new one]
#   TOOL=path/to/flugkreisel-tool BOARDSIM=path/to/boardsim pick the programs (default: the
#   newest build*/ of this tree).
# Writes samples.tsv (minute, CPU % of one core over that minute, RSS KiB, boardsim's CPU %,
# KiB in the per-user data folder, where the scope's journal goes),
# the tool's and boardsim's output and two screenshots of the debug window (after the first
# minute and at the end) into the output folder, and prints the samples as they come.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
minutes=${1:-60}
out=${2:-}

if [ -z "${FK_LONG_RUN_XVFB:-}" ]; then
  FK_LONG_RUN_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

tool=$(realpath "${TOOL:-$(ls -t "$root"/build*/app/flugkreisel-tool | head -1)}")
boardsim=$(realpath "${BOARDSIM:-$(ls -t "$root"/build*/sim/boardsim | head -1)}")
[ -n "$out" ] || out=$(mktemp -d /tmp/fk-long-run.XXXXXX)
mkdir -p "$out"
work=$(mktemp -d)
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
mkdir -p "$HOME"
pid="" simpid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true; fi
  if [ -n "$simpid" ]; then kill "$simpid" 2>/dev/null; wait "$simpid" 2>/dev/null || true; fi
  rm -rf "$work"
  return 0
}
trap cleanup EXIT

# The board on a pty, with the bench values (a board on the bench, not the test pattern).
"$boardsim" --link "$work/board" >"$out/boardsim.out" 2>"$out/boardsim.log" &
simpid=$!
for ((t = 0; t < 50; t++)); do [ -e "$work/board" ] && break; sleep 0.1; done
[ -e "$work/board" ] || { echo "boardsim did not start" >&2; exit 1; }

"$tool" --port "$work/board" >"$out/tool.log" 2>&1 &
pid=$!
debug=$(xdotool search --sync --onlyvisible --name "Service für Steuer-Kern" | tail -1)
sleep 3
# START on the scope page, where scripts/screenshots.sh clicks it.
xdotool mousemove --window "$debug" 639 387 click 1
sleep 1
xdotool mousemove --window "$debug" 639 460

hz=$(getconf CLK_TCK)
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rss() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }

printf 'minute\tcpu_percent\trss_kib\tboardsim_cpu_percent\tdata_kib\n' | tee "$out/samples.tsv"
t0=$(ticks "$pid") s0=$(ticks "$simpid") w0=$(date +%s.%N)
for ((m = 1; m <= minutes; m++)); do
  sleep 60
  t1=$(ticks "$pid") s1=$(ticks "$simpid") w1=$(date +%s.%N)
  awk -v m="$m" -v a="$t0" -v b="$t1" -v c="$s0" -v d="$s1" -v s="$w0" -v e="$w1" -v hz="$hz" \
    -v r="$(rss "$pid")" -v j="$(du -sk "$XDG_DATA_HOME" 2>/dev/null | cut -f1)" \
    'BEGIN { w = e - s; printf "%d\t%.2f\t%d\t%.2f\t%d\n", m,
      100 * (b - a) / hz / w, r, 100 * (d - c) / hz / w, j }' | tee -a "$out/samples.tsv"
  t0=$t1 s0=$s1 w0=$w1
  [ "$m" = 1 ] && import -window "$debug" "$out/debug-1min.png"
done
import -window "$debug" "$out/debug-end.png"

# Summary: RSS and CPU of the first minute and after it.
awk -F'\t' 'NR == 2 { r1 = $3 } NR > 2 { if (min == "" || $2 < min) min = $2; if ($2 > max) max = $2;
             sum += $2; n++ } NR > 1 { rl = $3 }
  END { if (n) printf "RSS %d KiB after minute 1, %d KiB at the end (%+d KiB); CPU after minute 1: %.2f..%.2f %%, mean %.2f %%\n",
          r1, rl, rl - r1, min, max, sum / n }' "$out/samples.tsv" | tee "$out/summary.txt"
echo "output in $out"
