#!/usr/bin/env bash
# Takes the README's screenshots into docs/: the program on the simulated board "SIM" under
# Xvfb, driven by xdotool as a person would drive it, with settings in a scratch folder.
# Usage: scripts/screenshots.sh [--lang en]   (TOOL=path/to/flugkreisel-tool for another build)
# With --lang en the pictures are of the English texts, docs/*-en.png beside the German ones.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

if [ -z "${FK_SCREENSHOTS_XVFB:-}" ]; then
  scripts/deps.sh docs
  if [ -z "${TOOL:-}" ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build -j4 --target flugkreisel-tool
  fi
  FK_SCREENSHOTS_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

tool=$(realpath "${TOOL:-build/app/flugkreisel-tool}")
lang=de
[ "${1:-}" = --lang ] && lang=${2:-de}
suffix="" args=()
[ "$lang" = de ] || suffix="-$lang" args=(--lang "$lang")
work=$(mktemp -d)
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
mkdir -p "$HOME"
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

# A small firmware file: 1 KiB of counting bytes, then the end-of-file record.
hex=$work/firmware.hex
for ((a = 0; a < 1024; a += 16)); do
  line=$(printf '10%04X00' "$a") sum=$((16 + (a >> 8) + (a & 255)))
  for ((i = 0; i < 16; i++)); do
    b=$(((a + i) & 255)) line+=$(printf '%02X' "$b") sum=$((sum + b))
  done
  printf ':%s%02X\n' "$line" $(((256 - sum % 256) % 256))
done >"$hex"
echo ":00000001FF" >>"$hex"

# The newest visible window whose title matches.
window() { xdotool search --sync --onlyvisible --name "$1" | tail -1; }
# Alt and a button's underlined letter in a window, as a person without the mouse presses
# it: the layout may change, the mnemonics do not.
press() { xdotool windowfocus --sync "$1"; xdotool key alt+"$2"; sleep 0.5; }
# One window as a small PNG in docs/.
shot() {
  import -window "$1" "$work/shot.png"
  local name=${2%.png}$suffix.png
  convert "$work/shot.png" -strip -colors 255 -define png:compression-level=9 "$root/docs/$name"
  echo "docs/$name: $(stat -c %s "$root/docs/$name") bytes"
}

"$tool" --port SIM "${args[@]}" >"$work/tool.log" 2>&1 &
pid=$!
sleep 3
# The windows by the parts of their titles that either language has.
debug=$(xdotool search --sync --onlyvisible --name "Steuer-Kern" | tail -1)

# Debug window: the values after a few seconds of polling.
sleep 3
shot "$debug" debug-window.png

# Scope: START, a few seconds of recording, PAUSE (the same button and letter), the mouse
# over the chart for the readout.
press "$debug" s
sleep 8
press "$debug" s
xdotool mousemove --window "$debug" 300 150
sleep 1
shot "$debug" scope.png
xdotool mousemove --window "$debug" 5 5

# Settings window: "Settings...", which reads a parameter set first.
press "$debug" e
settings=$(window "Parameter(satz| set)")
sleep 2
shot "$settings" settings-window.png
xdotool windowfocus --sync "$settings"
xdotool key Escape
sleep 1

# Main window: "Controller flashen & Terminal...", the firmware update with the file typed
# into the file dialog, the terminal after the update.
press "$debug" c
main=$(window "Steuer-Kern")
sleep 1
press "$main" u
# By its caption: a tooltip may come and go.
dialog=$(window "Über Bootloader updaten|Update through the bootloader")
sleep 1
xdotool type --window "$dialog" --delay 20 "$hex"
xdotool key --window "$dialog" Return
sleep 15
shot "$main" main-window.png
