#!/usr/bin/env bash
# Draws the connected page's status lamps: 135 red, 136 green, 137 yellow, each 32 x 32 and 16 x 16.
# Run it again after changing a lamp here; the PNG files are kept in the tree.
set -euo pipefail
cd "$(dirname "$0")"

lamp() {
    local id=$1 rim=$2 body=$3 glow=$4
    # Drawn large and scaled down, so the edges come out smooth at both sizes.
    convert -size 128x128 xc:none \
        -fill '#30343a' -draw 'circle 64,64 64,6' \
        -fill "$rim" -draw 'circle 64,64 64,16' \
        -fill "$body" -draw 'circle 64,64 64,24' \
        -fill "$glow" -draw 'ellipse 52,48 18,12 0,360' \
        -depth 8 "lamp-$id-128.png"
    convert "lamp-$id-128.png" -resize 32x32 -depth 8 "icon-$id-32.png"
    convert "lamp-$id-128.png" -resize 16x16 -depth 8 "icon-$id-16.png"
    rm "lamp-$id-128.png"
}

lamp 135 '#7a0f0f' '#e02424' '#ff9c9c'
lamp 136 '#0f5a1c' '#26b43c' '#a8f0b4'
lamp 137 '#80600a' '#f0c020' '#fff0a8'
