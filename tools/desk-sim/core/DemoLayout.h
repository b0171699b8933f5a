#pragma once

#include <vector>

namespace desksim {

// Right and bottom edges excluded.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Empty() const { return right <= left || bottom <= top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    Rect Inset(int by) const { return {left + by, top + by, right - by, bottom - by}; }
};

struct FaderStrip {
    Rect strip;
    Rect value;  // level printed above the track
    Rect track;
    Rect caption;  // "F1" ... under the track
    int knobHeight = 0;

    // Vertical centre of the knob at a level of 0 to 100, and back.
    int KnobCentre(int level) const;
    int LevelAt(int y) const;
};

// Where everything of the demo screen goes at one screen size. Elements that do not fit are left out
// (empty rectangles, empty lists), so any size from 1 x 1 upwards can be laid out.
struct DemoLayout {
    static constexpr int kButtonCount = 16;
    static constexpr int kFaderCount = 6;
    static constexpr int kStageWidth = 160;
    static constexpr int kStageHeight = 90;

    int width = 0;
    int height = 0;
    int margin = 0;
    Rect title;
    int titleFontSlot = 0;
    int titleFontHeight = 0;
    Rect body;
    std::vector<Rect> buttons;
    Rect cueList;  // under the buttons, when there is room
    int cueRowHeight = 0;
    Rect spectrum;
    Rect picture;
    std::vector<FaderStrip> faders;
    Rect commandLine;
};

DemoLayout LayOutDemoScreen(int width, int height);

}  // namespace desksim
