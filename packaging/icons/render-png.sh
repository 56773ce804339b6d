#!/usr/bin/env bash
# Renders the PNG icons from flugkreisel-tool.svg. The PNGs are committed, so the build needs
# no SVG renderer; run this after changing the SVG (needs rsvg-convert, package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "hicolor/${size}x${size}/apps"
  rsvg-convert -w "$size" -h "$size" flugkreisel-tool.svg -o "hicolor/${size}x${size}/apps/flugkreisel-tool.png"
done
