/*
 * Draws the demo screen as graphics command streams and updates it on touch and key input.
 * DemoScreen keeps the layout from LayOutDemoScreen plus interaction state: the pressed key, the
 * active fader, fader levels, key lamps, the current cue and the typed text. FullFrame draws
 * everything in three batches, opened with palette setup and Begin and closed with End. OnTouch
 * and OnKey change state and return a one-batch frame that redraws only what changed, or nothing
 * when nothing did. ImageMessage and FontMessage build the upload messages for the image and font
 * ids the drawing refers to.
 */
#include "DemoScreen.h"

#include <algorithm>
#include <functional>

#include "BmpRle8.h"
#include "DemoPictures.h"
#include "DeskPackets.h"

namespace desksim {

namespace {

constexpr int kTileSize = 24;
constexpr int kFallbackSpectrumWidth = 64;
constexpr int kFallbackSpectrumHeight = 16;

// Position is the key index: GO and BACK must stay at kGoButton and kBackButton.
const char* const kButtonLabels[DemoLayout::kButtonCount] = {
    "GO",     "BACK", "STOP", "PAUSE", "REC",   "UPDATE", "COPY",  "MOVE",
    "DELETE", "EDIT", "PARK", "BLIND", "FLASH", "SOLO",   "CLEAR", "HIGHLIGHT",
};

constexpr int kGoButton = 0;
constexpr int kBackButton = 1;

struct Cue {
    const char* number;
    const char* label;
    const char* fade;
};
constexpr Cue kCues[] = {
    {"1", "HOUSE OPEN", "5"}, {"2", "PRESET", "3"},     {"3", "WALK IN", "8"},  {"4", "HOUSE HALF", "4"},
    {"5", "BLACKOUT", "2"},   {"6", "ACT 1 OPEN", "6"}, {"7", "SUNRISE", "12"}, {"8", "STORM", "0.5"},
    {"9", "FINALE", "3"},     {"10", "BOWS", "2"},
};
// The number of cues, derived from the table so adding a row needs no other change.
constexpr int kCueCount = static_cast<int>(sizeof kCues / sizeof kCues[0]);

// Cell heights of the monitor's built-in font slots; the others are empty.
int BuiltInHeight(int slot) {
    // Slots not listed return 0, which makes EstimatedWidth 0 too.
    switch (slot) {
        case 6:
            return 8;
        case 7:
            return 9;
        case 0:
            return 10;
        case 1:
            return 12;
        case 2:
            return 13;
        default:
            return 0;
    }
}

// The monitor measures built-in text itself; an average glyph of about half the cell height centres well
// enough.
int EstimatedWidth(std::string_view text, int slot) {
    // "GO" in slot 0: 2 * 10 * 11 / 20 = 11 pixels.
    return static_cast<int>(text.size()) * BuiltInHeight(slot) * 11 / 20;
}

void Fill(GfxStream& gfx, const Rect& rect, uint8_t colour) {
    // Skipping empty rectangles keeps reversed corners from reaching the stream.
    if (rect.Empty())
        return;
    // Rect excludes its right and bottom edges, so the last pixel column and row inside it are
    // passed.
    gfx.FillRect(rect.left, rect.top, rect.right - 1, rect.bottom - 1, colour);
}

// Throughout this file, Text calls get inclusive clip edges and FontText calls exclusive ones.
ClipEdges InclusiveEdges(const Rect& rect) {
    return {rect.left, rect.top, rect.right - 1, rect.bottom - 1};
}

ClipEdges ExclusiveEdges(const Rect& rect) {
    return {rect.left, rect.top, rect.right, rect.bottom};
}

}  // namespace

// FullFrame loads entry i into palette slot i, so an entry's position is the colour number the
// draw calls use.
const std::array<Rgb, kDemoColourCount>& DemoPalette() {
    static const std::array<Rgb, kDemoColourCount> palette = {{
        {0, 0, 0},       {255, 255, 255}, {24, 48, 96},   {240, 240, 240}, {20, 22, 28},    {58, 62, 72},
        {110, 116, 130}, {230, 230, 230}, {255, 160, 32}, {20, 20, 20},    {32, 35, 42},    {12, 12, 14},
        {40, 140, 220},  {200, 200, 205}, {8, 24, 12},    {120, 255, 140}, {150, 156, 170}, {120, 255, 140},
        {60, 230, 90},   {30, 40, 34},    {44, 48, 58},   {150, 60, 10},
    }};
    return palette;
}

DemoScreen::DemoScreen(std::string deskName, int width, int height)
    : m_deskName(std::move(deskName)), m_layout(LayOutDemoScreen(width, height)) {}

int DemoScreen::CueCount() {
    return kCueCount;
}

const char* DemoScreen::ButtonLabel(int index) {
    // Indexes of 16 and more wrap around to the start of the table.
    return kButtonLabels[index % DemoLayout::kButtonCount];
}

void DemoScreen::Resize(int width, int height) {
    m_layout = LayOutDemoScreen(width, height);
    // Stale indexes could point past the keys or faders of the new layout, so any press or drag in
    // progress is dropped.
    m_pressedButton = -1;
    m_activeFader = -1;
}

void DemoScreen::DrawBody(GfxStream& gfx) const {
    const Rect& body = m_layout.body;
    if (body.Empty())
        return;
    Fill(gfx, body, kBodyBackground);
    // The offset keeps the pattern anchored to the screen's corner rather than to the body's.
    gfx.TileImage(kTileImageId, 0, body.top % kTileSize, body.left, body.top,
                  static_cast<uint32_t>(body.Width()), static_cast<uint32_t>(body.Height()));
}

void DemoScreen::DrawTitle(GfxStream& gfx) const {
    const Rect& title = m_layout.title;
    if (title.Empty())
        return;
    Fill(gfx, title, kTitleBar);
    // An accent strip of at most 4 pixels at the left end of the title.
    gfx.FillRectRgb(0, 0, std::min(3, title.right - 1), title.bottom - 1, kTitleAccent);
    if (title.Height() >= 2) {
        gfx.Line(0, title.bottom - 1, title.right - 1, title.bottom - 1, kButtonBorder);
    }
    const int m = m_layout.margin;
    const std::string_view tag = "SIMULATOR";
    // The tag is right-aligned, one margin in from the edge.
    const int tagX = title.right - m - m_smallFont.TextWidth(tag);
    int nameRight = title.right - 1;
    // The tag appears only when it leaves more than m + 60 pixels for the name. The name is then
    // clipped 14 pixels left of the tag, clear of the dots.
    if (tagX > m + 60) {
        const int tagY = (title.Height() - m_smallFont.Height()) / 2;
        gfx.FontText(kSmallFontId, kCaption, ExclusiveEdges(title), tagX, tagY, tag);
        for (int dot = 0; dot < 3; ++dot) {
            // Three dots at tagX - 10, - 8 and - 6, centred vertically.
            gfx.Pixel(tagX - 10 + 2 * dot, title.Height() / 2, kLedOn);
        }
        nameRight = tagX - 14;
    }
    // The clip runs from the margin to nameRight inclusive and stops above the bottom border line.
    const Rect nameClip = {m, 0, nameRight + 1, title.bottom - 1};
    if (!nameClip.Empty()) {
        gfx.Text(static_cast<uint8_t>(m_layout.titleFontSlot), kTitleText, InclusiveEdges(nameClip), m + 2,
                 (title.Height() - m_layout.titleFontHeight) / 2, m_deskName);
    }
}

void DemoScreen::DrawButton(GfxStream& gfx, int index) const {
    const Rect& button = m_layout.buttons.at(index);
    const bool pressed = index == m_pressedButton;
    Fill(gfx, button, kButtonBorder);
    const Rect face = button.Inset(1);
    Fill(gfx, face, pressed ? kButtonPressed : kButtonFace);
    // Keys of at least 24 x 16 get an 8 x 4 lamp in their top right corner.
    if (button.Width() >= 24 && button.Height() >= 16) {
        Fill(gfx, {button.right - 11, button.top + 3, button.right - 3, button.top + 7},
             m_lit[index] ? kLedOn : kLedOff);
    }
    const std::string_view label = kButtonLabels[index];
    const uint8_t colour = pressed ? kButtonPressedLabel : kButtonLabel;
    const int centreX = (face.left + face.right) / 2;
    const int centreY = (face.top + face.bottom) / 2;
    static const int kLabelSlots[5] = {6, 7, 0, 1, 2};
    // Keys 5 and 11 use the uploaded small font. The others cycle through built-in slots 6, 7, 0,
    // 1, 2: key 7 gives 7 % 6 = 1, slot 7.
    if (index % 6 == 5) {
        gfx.FontText(kSmallFontId, colour, ExclusiveEdges(face), centreX - m_smallFont.TextWidth(label) / 2,
                     centreY - m_smallFont.Height() / 2, label);
    } else {
        const int slot = kLabelSlots[index % 6];
        gfx.Text(static_cast<uint8_t>(slot), colour, InclusiveEdges(face),
                 centreX - EstimatedWidth(label, slot) / 2, centreY - BuiltInHeight(slot) / 2, label);
    }
}

void DemoScreen::DrawPictures(GfxStream& gfx) const {
    const Rect& spectrum = m_layout.spectrum;
    if (!spectrum.Empty()) {
        gfx.TileImage(kSpectrumImageId, 0, 0, spectrum.left, spectrum.top,
                      static_cast<uint32_t>(spectrum.Width()), static_cast<uint32_t>(spectrum.Height()));
    }
    const Rect& picture = m_layout.picture;
    if (!picture.Empty()) {
        // The border is drawn one pixel outside the picture, in the gap the layout leaves for it.
        const int left = picture.left - 1;
        const int top = picture.top - 1;
        gfx.Line(left, top, picture.right, top, kButtonBorder);
        gfx.Line(left, picture.bottom, picture.right, picture.bottom, kButtonBorder);
        gfx.Line(left, top, left, picture.bottom, kButtonBorder);
        gfx.Line(picture.right, top, picture.right, picture.bottom, kButtonBorder);
        gfx.StretchImage(kStageImageId, picture.left, picture.top, picture.Width(), picture.Height(),
                         picture.left, picture.top, picture.Width(), picture.Height());
    }
}

void DemoScreen::DrawFader(GfxStream& gfx, int index) const {
    const FaderStrip& fader = m_layout.faders.at(index);
    const int level = m_levels[index];
    Fill(gfx, fader.strip, kPanel);

    const std::string value = std::to_string(level);
    // The level is centred across the value area.
    const int valueX = (fader.value.left + fader.value.right - m_smallFont.TextWidth(value)) / 2;
    gfx.FontText(kSmallFontId, kCaption, ExclusiveEdges(fader.value), valueX,
                 fader.value.top + (fader.value.Height() - m_smallFont.Height()) / 2, value);

    Fill(gfx, fader.track, kFaderTrack);
    const int centre = fader.KnobCentre(level);
    // The part of the track from the knob centre down is filled, one pixel in from each side:
    // level 100 fills nearly all of it.
    Fill(gfx, {fader.track.left + 1, centre, fader.track.right - 1, fader.track.bottom}, kFaderFill);
    // The knob is knobHeight tall, centred on centre, and spans the strip less 2 pixels on each
    // side.
    const Rect knob = {fader.strip.left + 2, centre - fader.knobHeight / 2, fader.strip.right - 2,
                       centre - fader.knobHeight / 2 + fader.knobHeight};
    Fill(gfx, knob, index == m_activeFader ? kButtonPressed : kFaderKnob);
    gfx.Line(knob.left + 1, centre, knob.right - 2, centre, kBlack);

    // Appended, not "F" + ...: GCC 12 at -O3 warns falsely (-Wrestrict) on a text put before a temporary.
    std::string caption = "F";
    caption += std::to_string(index + 1);
    const int captionX = (fader.caption.left + fader.caption.right - EstimatedWidth(caption, 6)) / 2;
    gfx.Text(6, kCaption, InclusiveEdges(fader.caption), captionX, fader.caption.top + 1, caption);
}

void DemoScreen::DrawCueList(GfxStream& gfx) const {
    const Rect& list = m_layout.cueList;
    if (list.Empty())
        return;
    const int rowHeight = m_layout.cueRowHeight;
    // 18-pixel rows use slot 1 (12 high), smaller rows slot 0 (10 high).
    const int slot = rowHeight >= 18 ? 1 : 0;
    const int textHeight = BuiltInHeight(slot);
    Fill(gfx, list, kButtonBorder);
    const Rect inner = list.Inset(1);
    Fill(gfx, inner, kPanel);

    const auto row = [&](int index) {
        return Rect{inner.left, inner.top + index * rowHeight, inner.right,
                    inner.top + (index + 1) * rowHeight};
    };
    const int numberX = inner.left + 6;
    // The label column starts 2.5 cell heights after the number: 25 pixels in slot 0.
    const int labelX = inner.left + 6 + 5 * textHeight / 2;
    // The fade column is placed so a text as wide as "FADE 00.0" ends 6 pixels from the right.
    const int fadeX = inner.right - 6 - m_smallFont.TextWidth("FADE 00.0");
    const Rect header = row(0);
    Fill(gfx, header, kCueHeader);
    const int headerY = header.top + (rowHeight - textHeight) / 2;
    gfx.Text(static_cast<uint8_t>(slot), kCaption, InclusiveEdges(header), numberX, headerY, "CUE");
    gfx.Text(static_cast<uint8_t>(slot), kCaption, InclusiveEdges(header), labelX, headerY, "LABEL");
    gfx.FontText(kSmallFontId, kCaption, ExclusiveEdges(header), fadeX,
                 header.top + (rowHeight - m_smallFont.Height()) / 2, "FADE");

    // Rows left under the header: an inner height of 100 with 14-pixel rows gives 7 - 1 = 6.
    const int rows = inner.Height() / rowHeight - 1;
    // Keep the current cue in view, one row of what went before above it.
    const int first = std::clamp(m_currentCue - 1, 0, std::max(0, kCueCount - rows));
    for (int i = 0; i < rows && first + i < kCueCount; ++i) {
        const int cue = first + i;
        const Rect line = row(i + 1);
        // A partly visible last row is not drawn.
        if (line.bottom > inner.bottom)
            break;
        const bool current = cue == m_currentCue;
        if (current)
            Fill(gfx, line, kCueCurrent);
        const uint8_t colour = current ? kWhite : kButtonLabel;
        const int y = line.top + (rowHeight - textHeight) / 2;
        gfx.Text(static_cast<uint8_t>(slot), colour, InclusiveEdges(line), numberX, y, kCues[cue].number);
        gfx.Text(static_cast<uint8_t>(slot), colour, InclusiveEdges(line), labelX, y, kCues[cue].label);
        gfx.FontText(kSmallFontId, colour, ExclusiveEdges(line), fadeX,
                     line.top + (rowHeight - m_smallFont.Height()) / 2, kCues[cue].fade);
    }
}

void DemoScreen::DrawCommandLine(GfxStream& gfx) const {
    const Rect& field = m_layout.commandLine;
    if (field.Empty())
        return;
    Fill(gfx, field, kButtonBorder);
    const Rect inner = field.Inset(1);
    Fill(gfx, inner, kFieldBackground);

    const std::string_view prompt = "CMD>";
    const int promptX = inner.left + 4;
    gfx.FontText(kSmallFontId, kCaption, ExclusiveEdges(inner), promptX,
                 inner.top + (inner.Height() - m_smallFont.Height()) / 2, prompt);

    // The large font is used only with 2 pixels to spare above and below it.
    const bool large = inner.Height() >= m_largeFont.Height() + 4;
    const PixelFont& font = large ? m_largeFont : m_smallFont;
    const int textX = promptX + m_smallFont.TextWidth(prompt) + 6;
    const int textY = inner.top + (inner.Height() - font.Height()) / 2;
    const int cursorWidth = 2 * font.Scale();
    // Room for the text, leaving the cursor and 4 pixels of padding at the right.
    const int room = inner.right - 4 - cursorWidth - textX;
    // Show the end of what was typed, as much as fits.
    size_t start = 0;
    // Drops characters from the front until the rest fits, so the newest typing stays visible.
    while (start < m_typed.size() && font.TextWidth(std::string_view(m_typed).substr(start)) > room) {
        ++start;
    }
    const std::string_view shown = std::string_view(m_typed).substr(start);
    if (!shown.empty()) {
        gfx.FontText(large ? kLargeFontId : kSmallFontId, kFieldText, ExclusiveEdges(inner), textX, textY,
                     shown);
    }
    // With nothing typed, the cursor sits right at textX.
    const int cursorX = textX + font.TextWidth(shown);
    Fill(gfx, Rect{cursorX, textY, cursorX + cursorWidth, textY + font.Height()}, kCursor);
}

Frame DemoScreen::FullFrame() const {
    Frame frame;
    frame.full = true;

    // Begin and the palette go first, before any drawing that uses colour numbers. Only the last
    // batch ends with End, and each batch is closed by its own Stop.
    GfxStream opening;
    opening.Begin();
    const auto& palette = DemoPalette();
    for (size_t i = 0; i < palette.size(); ++i) {
        opening.SetPalette(static_cast<uint8_t>(i), palette[i]);
    }
    // The body goes first so the keys, pictures and faders drawn later cover the tile pattern.
    DrawBody(opening);
    DrawTitle(opening);
    opening.Stop();
    frame.batches.push_back(opening.Take());

    GfxStream buttons;
    for (size_t i = 0; i < m_layout.buttons.size(); ++i) {
        DrawButton(buttons, static_cast<int>(i));
    }
    DrawCueList(buttons);
    buttons.Stop();
    frame.batches.push_back(buttons.Take());

    GfxStream closing;
    DrawPictures(closing);
    for (size_t i = 0; i < m_layout.faders.size(); ++i) {
        DrawFader(closing, static_cast<int>(i));
    }
    DrawCommandLine(closing);
    closing.End();
    closing.Stop();
    frame.batches.push_back(closing.Take());
    return frame;
}

namespace {
// A whole frame in one batch, Begin through End; full stays false, marking a partial frame.
Frame SingleBatchFrame(const std::function<void(GfxStream&)>& draw) {
    GfxStream gfx;
    gfx.Begin();
    draw(gfx);
    gfx.End();
    gfx.Stop();
    Frame frame;
    frame.batches.push_back(gfx.Take());
    return frame;
}
}  // namespace

// The member pointer lets one helper redraw either a key or a fader by index.
Frame DemoScreen::PartialFrame(void (DemoScreen::*draw)(GfxStream&, int) const, int index) const {
    return SingleBatchFrame([&](GfxStream& gfx) { (this->*draw)(gfx, index); });
}

// Action 0 presses, 1 releases and 2 moves. A press on a key redraws it pressed; a press on a
// fader sets its level and starts a drag.
std::optional<Frame> DemoScreen::OnTouch(int action, int x, int y) {
    constexpr int kPress = 0;
    constexpr int kRelease = 1;
    constexpr int kMove = 2;
    if (action == kPress) {
        // Keys are checked before faders, and the first hit wins.
        for (size_t i = 0; i < m_layout.buttons.size(); ++i) {
            if (m_layout.buttons[i].Contains(x, y)) {
                m_pressedButton = static_cast<int>(i);
                return PartialFrame(&DemoScreen::DrawButton, m_pressedButton);
            }
        }
        for (size_t i = 0; i < m_layout.faders.size(); ++i) {
            if (m_layout.faders[i].strip.Contains(x, y)) {
                m_activeFader = static_cast<int>(i);
                // The level jumps to the touch point at once, before any move.
                m_levels[i] = m_layout.faders[i].LevelAt(y);
                return PartialFrame(&DemoScreen::DrawFader, m_activeFader);
            }
        }
        return std::nullopt;
    }
    if (action == kMove) {
        // Moves with no drag in progress, including moves while a key is held, change nothing.
        if (m_activeFader < 0)
            return std::nullopt;
        const int level = m_layout.faders[m_activeFader].LevelAt(y);
        // No frame when the rounded level is unchanged.
        if (level == m_levels[m_activeFader])
            return std::nullopt;
        m_levels[m_activeFader] = level;
        return PartialFrame(&DemoScreen::DrawFader, m_activeFader);
    }
    if (action == kRelease) {
        if (m_pressedButton >= 0) {
            const int index = m_pressedButton;
            m_pressedButton = -1;
            // A key acts, and toggles its lamp, when the finger leaves it where it went down.
            if (!m_layout.buttons[index].Contains(x, y)) {
                // Released elsewhere: the key is redrawn unpressed and does nothing.
                return PartialFrame(&DemoScreen::DrawButton, index);
            }
            m_lit[index] = !m_lit[index];
            const int cueBefore = m_currentCue;
            // GO on the last cue and BACK on the first leave the cue as it is, but the lamp still
            // toggles.
            if (index == kGoButton)
                m_currentCue = std::min(m_currentCue + 1, kCueCount - 1);
            if (index == kBackButton)
                m_currentCue = std::max(m_currentCue - 1, 0);
            // Without a cue change only the key is redrawn; with one, the key and the cue list go
            // in one batch.
            if (m_currentCue == cueBefore) {
                return PartialFrame(&DemoScreen::DrawButton, index);
            }
            return SingleBatchFrame([&](GfxStream& gfx) {
                DrawButton(gfx, index);
                DrawCueList(gfx);
            });
        }
        if (m_activeFader >= 0) {
            const int index = m_activeFader;
            m_activeFader = -1;
            // The release position sets the final level as the drag ends.
            m_levels[index] = m_layout.faders[index].LevelAt(y);
            return PartialFrame(&DemoScreen::DrawFader, index);
        }
    }
    return std::nullopt;
}

std::optional<Frame> DemoScreen::OnKey(int action, uint32_t code) {
    constexpr int kKeyDown = 0;
    constexpr int kCharacter = 3;
    constexpr uint32_t kRemoteDelete = 125;
    constexpr uint32_t kBackspace = 8;
    bool changed = false;
    // Action 3 carries a character and action 0 a key going down; other actions change nothing.
    if (action == kCharacter) {
        if (code == kBackspace && !m_typed.empty()) {
            m_typed.pop_back();
            changed = true;
        } else if (code >= 32 && code <= 255 && code != 127 && m_typed.size() < kMaxTypedText) {
            m_typed.push_back(static_cast<char>(code));
            changed = true;
        }
    } else if (action == kKeyDown && code == kRemoteDelete && !m_typed.empty()) {
        m_typed.clear();
        changed = true;
    }
    if (!changed)
        return std::nullopt;
    // The whole command line is redrawn, prompt and cursor included.
    return SingleBatchFrame([this](GfxStream& gfx) { DrawCommandLine(gfx); });
}

std::optional<std::vector<uint8_t>> DemoScreen::ImageMessage(uint32_t id) const {
    switch (id) {
        case kSpectrumImageId: {
            const Rect& spectrum = m_layout.spectrum;
            // The spectrum image is created even without a spectrum area, at a fallback 64 x 16.
            const int width = spectrum.Empty() ? kFallbackSpectrumWidth : spectrum.Width();
            const int height = spectrum.Empty() ? kFallbackSpectrumHeight : spectrum.Height();
            return CreateImage(id, kImageTypeSpectrum, static_cast<uint32_t>(width),
                               static_cast<uint32_t>(height), 0);
        }
        case kStageImageId:
            // The stage bitmap is built and encoded again on each call.
            return UploadBitmap(id, 0, EncodeBmpRle8(StagePicture()));
        case kTileImageId: {
            const RgbaImage tile = BackgroundTile();
            return UploadImage(id, static_cast<uint32_t>(tile.width), static_cast<uint32_t>(tile.height), 1,
                               tile.pixels);
        }
        default:
            // Ids the demo does not use give no message.
            return std::nullopt;
    }
}

std::optional<std::vector<uint8_t>> DemoScreen::FontMessage(uint32_t id) const {
    switch (id) {
        case kSmallFontId:
            return UploadFont(id, 0, m_smallFont.Block());
        case kLargeFontId:
            return UploadFont(id, 0, m_largeFont.Block());
        default:
            // Ids other than the two fonts give no message.
            return std::nullopt;
    }
}

}  // namespace desksim
