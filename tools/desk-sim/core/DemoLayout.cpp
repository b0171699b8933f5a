/*
 * Computes where each element of the demo screen goes at one screen size. LayOutDemoScreen takes
 * off the title bar and the command line, then splits the space between them into a left column
 * (key grid, then cue list) and a right column (spectrum, stage picture, faders). LayOutButtons
 * and LayOutFaders fill their regions. Any element below its minimum size is left empty.
 * FaderStrip converts between a level of 0 to 100 and the knob's vertical centre on its track.
 */
#include "DemoLayout.h"

#include <algorithm>

namespace desksim {

int FaderStrip::KnobCentre(int level) const {
    // Level 100 puts the knob at the top, 0 at the bottom. With track top 20, height 58 and knob
    // 8: travel 50, topCentre 24, and level 40 gives 24 + 60 * 50 / 100 = 54.
    const int travel = track.Height() - knobHeight;
    const int topCentre = track.top + knobHeight / 2;
    return topCentre + (100 - std::clamp(level, 0, 100)) * travel / 100;
}

int FaderStrip::LevelAt(int y) const {
    const int travel = track.Height() - knobHeight;
    // A track no taller than its knob has no travel; returning early avoids a division by zero.
    if (travel <= 0)
        return 0;
    const int bottomCentre = track.top + knobHeight / 2 + travel;
    // Inverts KnobCentre, rounding to the nearest level by adding half the travel. In the example
    // above, y 54 gives bottomCentre 74 and (20 * 100 + 25) / 50 = 40.
    return std::clamp(((bottomCentre - y) * 100 + travel / 2) / travel, 0, 100);
}

namespace {

void LayOutButtons(DemoLayout& layout, const Rect& area) {
    const int columns = 4;
    // A fourth row only in areas at least 240 tall; at most 16 keys, matching kButtonCount.
    const int rows = area.Height() >= 240 ? 4 : 3;
    const int gap = std::max(2, layout.margin / 2);
    const int width = (area.Width() - (columns - 1) * gap) / columns;
    // Key height is capped at 96 so tall areas leave room below the grid for the cue list.
    const int height = std::min(96, (area.Height() - (rows - 1) * gap) / rows);
    // Too small leaves no keys, and so no cue list either.
    if (width < 16 || height < 12)
        return;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int left = area.left + column * (width + gap);
            const int top = area.top + row * (height + gap);
            layout.buttons.push_back({left, top, left + width, top + height});
        }
    }
}

void LayOutFaders(DemoLayout& layout, const Rect& area) {
    // Narrow areas get only four faders.
    const int count = area.Width() >= 240 ? DemoLayout::kFaderCount : 4;
    const int gap = std::max(2, layout.margin / 2);
    const int width = (area.Width() - (count - 1) * gap) / count;
    if (width < 14 || area.Height() < 56)
        return;
    const int valueHeight = 11;
    const int captionHeight = 12;
    for (int i = 0; i < count; ++i) {
        FaderStrip fader;
        const int left = area.left + i * (width + gap);
        fader.strip = {left, area.top, left + width, area.bottom};
        fader.value = {left + 1, area.top + 2, left + width - 1, area.top + 2 + valueHeight};
        fader.caption = {left + 1, area.bottom - captionHeight, left + width - 1, area.bottom - 1};
        const int trackWidth = std::max(4, width / 5);
        const int trackLeft = left + (width - trackWidth) / 2;
        // The track runs between the value and the caption, 2 pixels from each.
        fader.track = {trackLeft, fader.value.bottom + 2, trackLeft + trackWidth, fader.caption.top - 2};
        fader.knobHeight = area.Height() >= 120 ? 8 : 6;
        layout.faders.push_back(fader);
    }
}

}  // namespace

DemoLayout LayOutDemoScreen(int width, int height) {
    DemoLayout layout;
    layout.width = std::max(1, width);
    layout.height = std::max(1, height);
    const int w = layout.width;
    const int h = layout.height;
    // A large screen gets the wider margin and taller cue rows.
    const bool large = w >= 640 && h >= 400;
    layout.margin = large ? 8 : 4;
    const int m = layout.margin;

    // Below 120 pixels the title is 14 tall, or the whole screen when that is shorter.
    const int titleHeight = h >= 400 ? 28 : (h >= 120 ? 18 : std::min(h, 14));
    layout.title = {0, 0, w, titleHeight};
    // Slot 2 has 13-pixel cells and slot 0 has 10-pixel cells, so the font height follows the
    // chosen slot.
    layout.titleFontSlot = titleHeight >= 28 ? 2 : 0;
    layout.titleFontHeight = titleHeight >= 28 ? 13 : 10;
    layout.body = {0, titleHeight, w, h};

    const int fieldHeight = h >= 400 ? 28 : 20;
    // Returning here leaves the command line and everything under the title empty; the title and
    // body are already set.
    if (h - titleHeight < fieldHeight + 2 * m || w < 4 * m)
        return layout;
    layout.commandLine = {m, h - m - fieldHeight, w - m, h - m};

    const Rect content = {m, titleHeight + m, w - m, layout.commandLine.top - m};
    if (content.Width() < 40 || content.Height() < 40)
        return layout;
    // The left column takes 11/20 of the width left after the middle margin: 600 gives 330.
    const int leftWidth = (content.Width() - m) * 11 / 20;
    const Rect left = {content.left, content.top, content.left + leftWidth, content.bottom};
    const Rect right = {left.right + m, content.top, content.right, content.bottom};
    LayOutButtons(layout, left);
    if (!layout.buttons.empty()) {
        // The cue list takes whatever is under the last row of keys.
        const Rect cues = {left.left, layout.buttons.back().bottom + m, left.right, left.bottom};
        if (cues.Height() >= 60 && cues.Width() >= 120) {
            layout.cueList = cues;
            layout.cueRowHeight = large ? 18 : 14;
        }
    }

    int y = right.top;
    const int spectrumHeight = std::min(64, right.Height() / 5);
    if (spectrumHeight >= 8 && right.Width() >= 16) {
        layout.spectrum = {right.left, y, right.right, y + spectrumHeight};
        y = layout.spectrum.bottom + m;
    }

    // The stage picture at the largest whole-number scale that fits, or shrunk when even 1:1 does not.
    const int pictureRoom = (right.bottom - y) * 45 / 100;
    // A right column 400 wide with room 200 gives min(2, 2) = 2, a 320 x 180 picture. A column 100
    // wide with room 80 gives scale 0, so the else branch yields min(100, 142) = 100 by 56.
    const int scale =
        std::min(right.Width() / DemoLayout::kStageWidth, pictureRoom / DemoLayout::kStageHeight);
    int pictureWidth = DemoLayout::kStageWidth * scale;
    int pictureHeight = DemoLayout::kStageHeight * scale;
    if (scale < 1) {
        pictureWidth =
            std::min(right.Width(), pictureRoom * DemoLayout::kStageWidth / DemoLayout::kStageHeight);
        pictureHeight = pictureWidth * DemoLayout::kStageHeight / DemoLayout::kStageWidth;
    }
    // Smaller than 16 x 9, the picture is left out and the faders get its space.
    if (pictureWidth >= 16 && pictureHeight >= 9) {
        const int left = right.left + (right.Width() - pictureWidth) / 2;
        // One pixel is kept free on each side for the border DrawPictures draws around the
        // picture.
        layout.picture = {left, y + 1, left + pictureWidth, y + 1 + pictureHeight};
        y = layout.picture.bottom + 1 + m;
    }

    LayOutFaders(layout, {right.left, y, right.right, right.bottom});
    return layout;
}

}  // namespace desksim
