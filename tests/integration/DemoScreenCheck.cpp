/*
 * Compares a captured picture of the simulator's demo screen with what the shared layout, palette,
 * built-in pictures and pixel font say should be drawn, and returns each difference as a line of
 * text. DemoScreenDifferences lays the screen out again from the picture's own width and height,
 * then runs the title, background, button, cue list, picture, fader and command line checks in
 * turn through one Checker. The Checker gathers at most one message per checked region, so an
 * empty result means every checked pixel matched. CountColour counts the pixels of one colour,
 * ignoring alpha.
 */
#include "DemoScreenCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "DemoLayout.h"
#include "DemoPictures.h"
#include "DemoScreen.h"
#include "PixelFont.h"

namespace {

using desksim::DemoLayout;
using desksim::Rect;

QRgb ToQRgb(desksim::Rgb colour) {
    return qRgb(colour.red, colour.green, colour.blue);
}

QRgb Palette(desksim::DemoColour index) {
    return ToQRgb(desksim::DemoPalette()[index]);
}

std::string ColourText(QRgb colour) {
    char text[32];
    std::snprintf(text, sizeof text, "(%d, %d, %d)", qRed(colour), qGreen(colour), qBlue(colour));
    return text;
}

// The generated colour spectrum: hue across, saturation fading to white downwards.
QRgb SpectrumPixel(int x, int y, int width, int height) {
    // Hue runs from 0 at the left column to 6 at the right one, where sector 6 is drawn like
    // sector 0. For width 7 and x = 3, hue is 3.0, sector 3 and fraction 0, so g is 0, n is 1 and
    // p is 0 at full saturation, giving (0, 255, 255).
    const double hue = x * 6.0 / (width - 1);
    const double saturation = 1.0 - static_cast<double>(y) / (height - 1);
    const double value = 1.0;
    const int sector = static_cast<int>(std::floor(hue));
    const double fraction = hue - sector;
    // Odd sectors rise with the fraction and even ones fall, so neighbouring sectors meet at the
    // same colour.
    const double g = sector % 2 == 1 ? fraction : 1.0 - fraction;
    const double p = value * (1.0 - saturation);
    const double n = value * (1.0 - saturation * g);
    double red = 0, green = 0, blue = 0;
    switch (sector) {
        case 0:
        case 6:
            red = value, green = n, blue = p;
            break;
        case 1:
            red = n, green = value, blue = p;
            break;
        case 2:
            red = p, green = value, blue = n;
            break;
        case 3:
            red = p, green = n, blue = value;
            break;
        case 4:
            red = n, green = p, blue = value;
            break;
        case 5:
            red = value, green = p, blue = n;
            break;
        default:
            break;
    }
    const auto byte = [](double component) {
        // Components are truncated, not rounded, and then held to 0..255.
        return std::clamp(static_cast<int>(component * 255.0), 0, 255);
    };
    return qRgb(byte(red), byte(green), byte(blue));
}

// Holds the picture by reference, so the picture must outlive the Checker.
class Checker {
  public:
    explicit Checker(const QImage& picture) : m_picture(picture) {}

    void Pixel(const std::string& what, int x, int y, QRgb want) {
        Region(what, {x, y, x + 1, y + 1}, [want](int, int) { return want; });
    }
    void Fill(const std::string& what, const Rect& rect, QRgb want) {
        Region(what, rect, [want](int, int) { return want; });
    }
    // Every pixel of the rectangle against the colour the function gives for it.
    void Region(const std::string& what, const Rect& rect, const std::function<QRgb(int, int)>& want) {
        int wrong = 0;
        std::string first;
        for (int y = rect.top; y < rect.bottom; ++y) {
            for (int x = rect.left; x < rect.right; ++x) {
                // Alpha is masked off both sides, so only red, green and blue are compared.
                const QRgb expected = want(x, y) & 0xFFFFFF;
                // A pixel outside the picture reads as 0xFF000000, which never equals a masked
                // expected colour. Any part of a rectangle off the picture therefore counts as
                // wrong.
                const QRgb actual = x >= 0 && y >= 0 && x < m_picture.width() && y < m_picture.height()
                                        ? m_picture.pixel(x, y) & 0xFFFFFF
                                        : 0xFF000000u;
                if (actual == expected)
                    continue;
                // Every wrong pixel is counted, but only the first one found is described in the
                // message.
                if (wrong++ == 0)
                    first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                            ColourText(actual) + ", not " + ColourText(expected);
            }
        }
        if (wrong > 0)
            m_differences.push_back(what + ": " + std::to_string(wrong) + " pixel(s) wrong, first " + first);
    }
    void Note(const std::string& difference) { m_differences.push_back(difference); }
    // Moves the collected messages out, to be called once after all checks.
    std::vector<std::string> Take() { return std::move(m_differences); }

  private:
    const QImage& m_picture;
    std::vector<std::string> m_differences;
};

void CheckTitle(Checker& check, const QImage& picture, const DemoLayout& layout) {
    const Rect& title = layout.title;
    // The accent is a colour of its own, not an entry of the palette.
    check.Pixel("title accent", 1, 1, ToQRgb(desksim::kTitleAccent));
    check.Pixel("title bar", title.right / 2, 2, Palette(desksim::kTitleBar));
    check.Pixel("title bar's lower edge", title.right / 2, title.bottom - 1, Palette(desksim::kButtonBorder));
    // The name is drawn in a built-in font of the monitor's own: only look for its light strokes.
    int light = 0;
    // Counts pixels brighter than grey 150 over at most 80 columns from the margin, skipping the
    // bar's bottom row. Fewer than 10 means no name was drawn.
    for (int y = 0; y < title.bottom - 1; ++y)
        for (int x = layout.margin; x < std::min(title.right, layout.margin + 80); ++x)
            light += qGray(picture.pixel(x, y)) > 150 ? 1 : 0;
    if (light < 10)
        check.Note("title: no desk name drawn (" + std::to_string(light) + " light pixels)");
}

void CheckBackground(Checker& check, const DemoLayout& layout) {
    const desksim::RgbaImage tile = desksim::BackgroundTile();
    const Rect& body = layout.body;
    // The tiling starts on a multiple of the tile's height, so the pattern is anchored to the screen.
    const int top = body.top - body.top % 24;
    check.Region(
        "background tile in the left margin", {0, body.top, layout.margin, body.bottom}, [&](int x, int y) {
            // The column is counted from body.left, and the row from the anchored top.
            const int column = (x - body.left) % tile.width;
            const int row = (y - top) % tile.height;
            const uint8_t* rgba = &tile.pixels[(static_cast<size_t>(row) * tile.width + column) * 4];
            // Any tile pixel that is not fully opaque is expected to show the body background.
            return rgba[3] == 255 ? qRgb(rgba[0], rgba[1], rgba[2]) : Palette(desksim::kBodyBackground);
        });
}

void CheckButtons(Checker& check, const DemoLayout& layout, const DemoExpectation& expected) {
    for (size_t i = 0; i < layout.buttons.size(); ++i) {
        const Rect& button = layout.buttons[i];
        const std::string name =
            std::string("button ") + desksim::DemoScreen::ButtonLabel(static_cast<int>(i));
        // Two opposite corners of the border are sampled, not the whole outline.
        check.Pixel(name + " border", button.left, button.top, Palette(desksim::kButtonBorder));
        check.Pixel(name + " border", button.right - 1, button.bottom - 1, Palette(desksim::kButtonBorder));
        // The label is centred and may be as wide as the face: only its top left corner is sure to be bare.
        check.Fill(name + " face", {button.left + 1, button.top + 1, button.left + 4, button.top + 3},
                   Palette(desksim::kButtonFace));
        // Only buttons at least 24 by 16 have a lamp, an 8 by 4 patch near the top right corner.
        if (button.Width() >= 24 && button.Height() >= 16) {
            const bool lit = expected.litButtons.count(static_cast<int>(i)) > 0;
            check.Fill(name + (lit ? " lamp (lit)" : " lamp (dark)"),
                       {button.right - 11, button.top + 3, button.right - 3, button.top + 7},
                       Palette(lit ? desksim::kLedOn : desksim::kLedOff));
        }
    }
}

void CheckCueList(Checker& check, const DemoLayout& layout, const DemoExpectation& expected) {
    const Rect& list = layout.cueList;
    // An empty rectangle means the layout has no cue list at this size, so there is nothing to
    // check.
    if (list.Empty())
        return;
    check.Pixel("cue list border", list.left, list.top, Palette(desksim::kButtonBorder));
    const Rect inner = list.Inset(1);
    const int rowHeight = layout.cueRowHeight;
    check.Pixel("cue list header", inner.right - 2, inner.top + 1, Palette(desksim::kCueHeader));
    // One row is the header. An inner height of 100 with rows of 20 leaves 4 cue rows.
    const int rows = inner.Height() / rowHeight - 1;
    const int cues = desksim::DemoScreen::CueCount();
    // The list scrolls so the current cue sits on the second row, without scrolling past the last
    // cue. With 10 cues, 4 rows and current cue 9, first is clamp(8, 0, 6) = 6.
    const int first = std::clamp(expected.currentCue - 1, 0, std::max(0, cues - rows));
    for (int i = 0; i < rows && first + i < cues; ++i) {
        const int top = inner.top + (i + 1) * rowHeight;
        // A row that would cross the list's bottom edge is not drawn whole, so checking stops
        // there.
        if (top + rowHeight > inner.bottom)
            break;
        // currentCue is counted from zero, while the row names count from one.
        const bool current = first + i == expected.currentCue;
        check.Pixel("cue row " + std::to_string(first + i + 1) + (current ? " (current)" : ""),
                    inner.right - 2, top + 1, Palette(current ? desksim::kCueCurrent : desksim::kPanel));
    }
}

void CheckPictures(Checker& check, const DemoLayout& layout) {
    const Rect& spectrum = layout.spectrum;
    if (!spectrum.Empty()) {
        // Each pixel is recomputed from its offset inside the spectrum rectangle.
        check.Region("spectrum", spectrum, [&](int x, int y) {
            return SpectrumPixel(x - spectrum.left, y - spectrum.top, spectrum.Width(), spectrum.Height());
        });
    }
    const Rect& picture = layout.picture;
    if (picture.Empty())
        return;
    // Only the frame's top edge, the row just above the picture, is checked.
    check.Fill("stage picture frame", {picture.left - 1, picture.top - 1, picture.right + 1, picture.top},
               Palette(desksim::kButtonBorder));
    const desksim::IndexedPicture stage = desksim::StagePicture();
    // Enlarging takes the nearest source pixel; a shrunk picture mixes pixels and is not compared.
    if (picture.Width() < stage.width || picture.Height() < stage.height)
        return;
    check.Region("stage picture (run-length BMP)", picture, [&](int x, int y) {
        // Integer division picks the nearest source pixel at or before the position. With a 64
        // wide source drawn 128 wide, offset 5 maps to source column 2.
        const int sourceX = (x - picture.left) * stage.width / picture.Width();
        const int sourceY = (y - picture.top) * stage.height / picture.Height();
        return ToQRgb(stage.palette[stage.indices[static_cast<size_t>(sourceY) * stage.width + sourceX]]);
    });
}

void CheckFaders(Checker& check, const DemoLayout& layout, const DemoExpectation& expected) {
    for (size_t i = 0; i < layout.faders.size(); ++i) {
        const desksim::FaderStrip& fader = layout.faders[i];
        const std::string name = "fader F" + std::to_string(i + 1);
        // faderLevels must hold at least one level for each fader in the layout.
        const int level = expected.faderLevels[i];
        const int centre = fader.KnobCentre(level);
        check.Fill(name + " strip",
                   {fader.strip.left, fader.strip.top, fader.strip.left + 1, fader.strip.bottom},
                   Palette(desksim::kPanel));
        check.Pixel(name + " knob", fader.strip.left + 2, centre, Palette(desksim::kFaderKnob));
        check.Pixel(name + " knob line", fader.strip.left + 3, centre, Palette(desksim::kBlack));
        const int knobTop = centre - fader.knobHeight / 2;
        // The track's top is only visible, and only checked, when the knob does not cover it.
        if (fader.track.top < knobTop)
            check.Pixel(name + " track", fader.track.left, fader.track.top, Palette(desksim::kFaderTrack));
        // The part of the track below the knob is filled to show the level.
        if (knobTop + fader.knobHeight < fader.track.bottom)
            check.Fill(
                name + " level",
                {fader.track.left + 1, knobTop + fader.knobHeight, fader.track.right - 1, fader.track.bottom},
                Palette(desksim::kFaderFill));
    }
}

void CheckCommandLine(Checker& check, const DemoLayout& layout, const DemoExpectation& expected) {
    const Rect& field = layout.commandLine;
    if (field.Empty())
        return;
    check.Pixel("command line border", field.left, field.top, Palette(desksim::kButtonBorder));
    const Rect inner = field.Inset(1);
    const desksim::PixelFont small(1);
    const desksim::PixelFont large(2);
    // The large font is chosen when the field's inside is at least 4 pixels taller than that font.
    const desksim::PixelFont& font = inner.Height() >= large.Height() + 4 ? large : small;
    // Typed text starts after a padding of 4, the "CMD>" prompt in the small font, and a gap of 6.
    const int textX = inner.left + 4 + small.TextWidth("CMD>") + 6;
    const int textY = inner.top + (inner.Height() - font.Height()) / 2;
    // Checks the two columns just left of the text, which must be bare field background.
    check.Fill("command line ground", {textX - 2, inner.top, textX, inner.bottom},
               Palette(desksim::kFieldBackground));
    int x = textX;
    // Each glyph's cell is checked ink bit by ink bit, then x moves on by that glyph's advance, so
    // the cursor check below starts where the text ends.
    for (const char c : expected.typed) {
        const auto character = static_cast<uint8_t>(c);
        const int advance = font.Advance(character);
        check.Region(std::string("typed '") + c + "'", {x, textY, x + advance, textY + font.Height()},
                     [&](int px, int py) {
                         return font.Ink(character, px - x, py - textY) ? Palette(desksim::kFieldText)
                                                                        : Palette(desksim::kFieldBackground);
                     });
        x += advance;
    }
    // The cursor is 2 pixels wide per font scale step, followed by 4 pixels of background.
    const int cursorWidth = 2 * font.Scale();
    check.Fill("cursor", {x, textY, x + cursorWidth, textY + font.Height()}, Palette(desksim::kCursor));
    check.Fill("after the cursor", {x + cursorWidth, textY, x + cursorWidth + 4, textY + font.Height()},
               Palette(desksim::kFieldBackground));
}

}  // namespace

std::vector<std::string> DemoScreenDifferences(const QImage& picture, const DemoExpectation& expected) {
    // A null picture yields a single message and no pixel checks.
    if (picture.isNull())
        return {"no picture"};
    // The layout comes from the picture's own size, so the expectations follow whatever size the
    // window was captured at.
    const DemoLayout layout = desksim::LayOutDemoScreen(picture.width(), picture.height());
    Checker check(picture);
    CheckTitle(check, picture, layout);
    CheckBackground(check, layout);
    CheckButtons(check, layout, expected);
    CheckCueList(check, layout, expected);
    CheckPictures(check, layout);
    CheckFaders(check, layout, expected);
    CheckCommandLine(check, layout, expected);
    return check.Take();
}

// Alpha is ignored on both sides, as in the Checker.
int CountColour(const QImage& picture, QRgb colour) {
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            count += (picture.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF) ? 1 : 0;
    return count;
}
