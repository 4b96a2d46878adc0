#!/usr/bin/env bash
# Draws gimcal_logo.png, the 90 x 90 logo of the window: a camera hanging in
# a gimbal yoke on a dark blue disc. Run once by hand; the PNG is committed.
set -euo pipefail
cd "$(dirname "$0")"
convert -size 90x90 xc:none \
  -fill '#1d3f78' -stroke '#0d2348' -strokewidth 2 -draw 'circle 45,45 45,2' \
  -fill none -stroke '#d8dde6' -strokewidth 5 -draw 'arc 19,14 71,66 180,360' \
  -draw 'line 19,40 19,50' -draw 'line 71,40 71,50' \
  -fill '#d8dde6' -stroke none -draw 'rectangle 42,6 48,16' \
  -fill '#f2f4f7' -stroke '#0d2348' -strokewidth 1 -draw 'roundrectangle 26,36 64,60 4,4' \
  -fill '#2b2f36' -stroke '#9aa3b0' -strokewidth 2 -draw 'circle 45,48 45,39' \
  -fill '#6fb4ff' -stroke none -draw 'circle 42,45 42,43' \
  -fill '#ffcc33' -font DejaVu-Sans-Bold -pointsize 13 -gravity south -annotate +0+8 'K75' \
  -depth 8 -strip gimcal_logo.png
