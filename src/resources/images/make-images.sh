#!/usr/bin/env bash
# Draws the program's own pictures: the application icon and the logo of the select-desk and About
# pages (316 x 121). Run it again after changing a picture here; the PNG files are kept in the tree.
set -euo pipefail
cd "$(dirname "$0")"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
light=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf

# Logo: three stage beams fanning down from a lamp bar, the name beside them.
convert -size 316x121 xc:white \
    -fill '#fff4c2' -stroke none \
    -draw 'polygon 40,22 12,108 36,108 46,22' \
    -draw 'polygon 56,22 50,108 74,108 62,22' \
    -draw 'polygon 72,22 88,108 112,108 78,22' \
    -fill '#1d3f73' -draw 'roundrectangle 30,12 90,24 4,4' \
    -fill '#e8a400' -draw 'circle 43,18 46,18' -draw 'circle 60,18 63,18' -draw 'circle 77,18 80,18' \
    -fill '#1d3f73' -draw 'rectangle 8,108 116,111' \
    -font "$font" -pointsize 44 -fill '#1d3f73' -annotate +126+64 'ORVAN' \
    -font "$light" -pointsize 17 -fill '#4a5a70' -annotate +128+90 'Remote Monitor' \
    -fill '#e8a400' -draw 'rectangle 128,98 300,100' \
    -depth 8 -type TrueColor -define png:color-type=2 logo-132.png

# Icon: a desk screen lit by a beam, on a dark rounded tile; drawn large and scaled down.
convert -size 256x256 xc:none \
    -fill '#1d3f73' -draw 'roundrectangle 8,8 248,248 40,40' \
    -fill '#fff4c2' -draw 'polygon 128,40 60,200 196,200' \
    -fill '#e8a400' -draw 'roundrectangle 96,28 160,52 8,8' \
    -fill white -stroke '#0e2240' -strokewidth 6 -draw 'roundrectangle 56,132 200,214 10,10' \
    -stroke none -fill '#2f6fb8' -draw 'rectangle 70,146 186,200' \
    -fill '#e8a400' -draw 'rectangle 80,176 98,196' -draw 'rectangle 106,164 124,196' \
    -draw 'rectangle 132,154 150,196' -draw 'rectangle 158,170 176,196' \
    -depth 8 icon-128-256.png
convert icon-128-256.png -resize 32x32 -depth 8 icon-128-32.png
convert icon-128-256.png -resize 16x16 -depth 8 icon-128-16.png
