#!/usr/bin/env bash
# Renders the program's icon (packaging/linux/icons/app.kavrel.Kavrel.svg, the mark as MarkPainter
# draws it, white cards on a dark tile) into the PNG sizes the desktop and the window use. The PNGs
# are kept in the repository, so building needs no SVG renderer; run this after changing the SVG.
# Needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../packaging/linux/icons"
for size in 16 22 24 32 48 64 128 256 512; do
  rsvg-convert -w "$size" -h "$size" app.kavrel.Kavrel.svg -o "kavrel-$size.png"
done
