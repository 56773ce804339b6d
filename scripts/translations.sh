#!/usr/bin/env bash
# The English texts, one file per layer: translations/fk_<layer>_en.ts.
# Usage: scripts/translations.sh [update|check] [LAYER...]
#   update (default): refresh the files from the sources: a new text comes in unfinished, to be
#                     given its English, and a text gone from the sources leaves.
#   check:            the same into scratch copies, the files untouched; names every source
#                     text without an English translation (or whose English lost a %1 or the
#                     mnemonic) and fails when there is one.
# LUPDATE names Qt 6's lupdate where it is not found (Debian: qt6-l10n-tools).
set -euo pipefail
cd "$(dirname "$0")/.."

# The layers with texts of their own: sim/ is the board's, not ours.
all_layers=(core link bootloader firmware isp terminal debug settings cli app)
mode=${1:-update}
shift || true
layers=("$@")
[ ${#layers[@]} -gt 0 ] || layers=("${all_layers[@]}")
case "$mode" in
  update|check) ;;
  *) echo "usage: $0 [update|check] [LAYER...]" >&2; exit 2 ;;
esac

lupdate=${LUPDATE:-}
if [ -z "$lupdate" ]; then
  for candidate in "$(qtpaths6 --query QT_HOST_BINS 2>/dev/null)/lupdate" /usr/lib/qt6/bin/lupdate \
                   "$(command -v lupdate-qt6 || true)"; do
    if [ -x "$candidate" ]; then lupdate=$candidate; break; fi
  done
fi
if [ -z "$lupdate" ] || [ ! -x "$lupdate" ]; then
  echo "$0: Qt 6's lupdate not found (Debian: qt6-l10n-tools; or set LUPDATE)" >&2
  exit 2
fi

refresh() {  # layer, .ts file
  "$lupdate" -silent -locations none -no-obsolete -source-language de -target-language en \
    "$1/" -ts "$2"
}

if [ "$mode" = update ]; then
  for layer in "${layers[@]}"; do
    refresh "$layer" "translations/fk_${layer}_en.ts"
  done
  echo "Refreshed; translate what is unfinished, then: $0 check"
  exit 0
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for layer in "${layers[@]}"; do
  ts="translations/fk_${layer}_en.ts"
  if [ ! -f "$ts" ]; then
    echo "$ts: missing" >&2
    echo '<?xml version="1.0" encoding="utf-8"?><!DOCTYPE TS><TS version="2.1" language="en" sourcelanguage="de"/>' \
      >"$scratch/fk_${layer}_en.ts"
  else
    cp "$ts" "$scratch/"
  fi
  refresh "$layer" "$scratch/fk_${layer}_en.ts"
done

python3 - "$scratch" "${layers[@]}" <<'PY'
import re, sys, xml.etree.ElementTree as ET

scratch, layers = sys.argv[1], sys.argv[2:]
placeholder = re.compile(r"%L?\d+")
# A mnemonic: "&" before a letter or digit, neither "&&" nor an entity such as "&nbsp;".
mnemonic = re.compile(r"(?<!&)&(?!&)(?![A-Za-z]+;|#\d+;)\w")
faults = 0
for layer in layers:
    name = f"fk_{layer}_en.ts"
    # Control characters are written as <byte value="xd"/>: back to text, or they would split it.
    text = open(f"{scratch}/{name}", encoding="utf-8").read()
    text = re.sub(r'<byte value="x([0-9a-fA-F]+)"/>', lambda m: "\\x" + m.group(1), text)
    for context in ET.fromstring(text.encode("utf-8")).iter("context"):
        ctx = context.findtext("name", "")
        for message in context.iter("message"):
            source = message.findtext("source", "")
            t = message.find("translation")
            forms = [f.text or "" for f in t.iter("numerusform")] if t is not None else []
            texts = forms if message.get("numerus") == "yes" else [t.text or "" if t is not None else ""]
            why = ""
            if t is None or t.get("type") == "unfinished" or not all(texts):
                why = "no English"
            elif any(sorted(set(placeholder.findall(x))) != sorted(set(placeholder.findall(source)))
                     for x in texts):
                why = "English with other placeholders than"
            elif mnemonic.search(source) and not all(mnemonic.search(x) for x in texts):
                why = "English without the mnemonic of"
            if why:
                faults += 1
                print(f"translations/{name}: {why} \"{source}\" ({ctx})")
if faults:
    print(f"{faults} source text(s) without a usable English translation; "
          "translate them in the files above (scripts/translations.sh update refreshes them)")
    sys.exit(1)
print(f"All source texts of {', '.join(layers)} have their English translation.")
PY
