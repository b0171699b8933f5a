/*
 * Decodes a batch of length-prefixed drawing commands and carries each one out on a surface the
 * caller passes in. ProcessGfxCommands walks the bytes, checks each command's size and operands,
 * and hands it to one private function per command. Those functions draw through the surface, look
 * images and fonts up in the store, and report what they drew to Touch. Touch turns each drawn
 * area into surface pixels and adds it to the damage region, which GFX_END passes to OnFrameEnded
 * and then empties. Commands other than GFX_BEGIN act only between GFX_BEGIN and GFX_END, and a
 * missing image or font is reported through the events object rather than drawn.
 */
#include "render/GfxInterpreter.h"

#include <algorithm>

#include "platform/DrawContext.h"
#include "platform/Font.h"
#include "protocol/Log.h"
#include "render/GfxCommand.h"
#include "render/RemoteFont.h"
#include "render/RemoteImage.h"
#include "render/RemoteImageManager.h"

// The interpreter of the desk's drawing batches. Commands draw only into the surface; GFX_END shows it.

namespace {

// Saturates rather than wraps: 100 + 4294967295 = 4294967395 becomes 2147483647, so a huge tile
// area still yields a clip rectangle that reaches the far edge.
int32_t ClampToInt32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

CGfxInterpreter::CGfxInterpreter(CRemoteImageManager& store, CGfxInterpreterEvents& events)
    : m_store(store), m_events(events) {}

CGfxInterpreter::~CGfxInterpreter() = default;

// Only the upper-left corner is raised to 0 and only the lower-right is lowered to the limit. With
// right 641, the span 600..700 becomes 600..641, while 700..800 becomes 700..641 and the call
// returns false.
bool CGfxInterpreter::ClampRect::Clamp(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) const {
    x1 = std::max(x1, 0);
    x2 = std::min(x2, right);
    y1 = std::max(y1, 0);
    y2 = std::min(y2, bottom);
    return x1 <= x2 && y1 <= y2;
}

void CGfxInterpreter::ProcessGfxCommands(platform::DrawContext* pSurface, const platform::Rect& client,
                                         uint32_t count, const uint8_t* bytes) {
    if (!pSurface)
        return;
    platform::DrawContext& surface = *pSurface;
    // A 640 by 480 client area gives 641 by 481, so clamped coordinates may reach 641 and 481.
    const ClampRect clamp{client.Width() + 1, client.Height() + 1};

    uint32_t remaining = count;
    uint32_t position = 0;
    // Three bytes are the least that can hold the code, the length byte and the byte that must
    // follow the command.
    while (remaining > 2) {
        const uint8_t code = bytes[position];
        if (code == GFX_STOP)
            break;
        // The length byte counts only the operands: length 4 makes a 6-byte command, which leaves
        // 4 of a 10-byte batch.
        const uint32_t size = static_cast<uint32_t>(bytes[position + 1]) + 2;
        // A command running past the batch ends it: its operands would lie outside the message.
        if (size > remaining)
            break;
        remaining -= size;
        // A command needs at least one byte of the batch behind it (normally the stop command).
        if (remaining == 0)
            break;
        const GfxCommand command(bytes + position, size);
        // Size and text are both checked before position moves, so a malformed command stops the
        // batch with the frame flag and the damage left as they were.
        if (command.Size() < GfxOperandBytes(code))
            break;
        std::string_view text;
        if ((code == GFX_TEXT || code == GFX_FONT_TEXT) && !command.Text(GfxOperandBytes(code), text))
            break;
        position += size;

        // GFX_BEGIN is accepted whether or not a frame is open, and repeating it just keeps the
        // frame open. Every other command outside a frame is parsed and then dropped.
        if (code == GFX_BEGIN) {
            m_bInFrame = true;
            continue;
        }
        if (!m_bInFrame)
            continue;

        switch (code) {
            case GFX_SET_PALETTE:
                SetPalette(command);
                break;
            case GFX_END:
                m_bInFrame = false;
                // The handler reads this frame's rectangles before Clear runs, so the next frame
                // starts with no damage.
                m_events.OnFrameEnded(m_damage.Rects());
                m_damage.Clear();
                break;
            case GFX_PIXEL:
                Pixel(surface, clamp, command);
                break;
            case GFX_LINE:
                Line(surface, clamp, command);
                break;
            case GFX_FILL_RECT:
            case GFX_FILL_RECT_RGB:
                FillRect(surface, clamp, command);
                break;
            case GFX_TEXT:
                Text(surface, clamp, command, text);
                break;
            case GFX_FONT_TEXT:
                FontText(surface, command, text);
                break;
            case GFX_TILE_IMAGE:
                TileImage(surface, command);
                break;
            case GFX_STRETCH_IMAGE:
                StretchImage(surface, command);
                break;
            default:
                break;
        }
    }
}

// Moves the rectangle by the surface origin and holds each edge within the bitmap. For example,
// origin (5, 5) and logical {10, 10, 20, 20} give {5, 5, 15, 15}, and each edge is then kept
// between 0 and the bitmap's width or height. Nothing is recorded while no bitmap is selected.
void CGfxInterpreter::Touch(const platform::DrawContext& surface, const platform::Rect& logical) {
    const platform::Bitmap* bitmap = surface.SelectedBitmap();
    if (bitmap == nullptr)
        return;
    // Widened to 64 bits: a logical rectangle near the 32-bit limits must not wrap when moved.
    const int64_t x = surface.OriginX(), y = surface.OriginY();
    const platform::Rect bounds{0, 0, bitmap->Width(), bitmap->Height()};
    const auto device = [](int64_t value, int32_t limit) {
        return static_cast<int32_t>(std::clamp<int64_t>(value, 0, limit));
    };
    m_damage.Add(
        platform::Rect{device(logical.left - x, bounds.right), device(logical.top - y, bounds.bottom),
                       device(logical.right - x, bounds.right), device(logical.bottom - y, bounds.bottom)},
        bounds);
}

void CGfxInterpreter::SetPalette(const GfxCommand& command) {
    // The index is one byte, so it can address any of the 256 entries; entries that are never set
    // stay zero.
    m_Palette[command.U8(2)] = platform::MakeColorRef(command.U8(3), command.U8(4), command.U8(5));
}

// Inside the client area, right column and bottom row included.
void CGfxInterpreter::Pixel(platform::DrawContext& surface, const ClampRect& clamp,
                            const GfxCommand& command) {
    // The coordinates are unsigned 16-bit values and never negative, so only the upper bound is
    // tested. With right 641, x 640 is drawn and x 641 is not.
    const int32_t x = command.U16(2), y = command.U16(4);
    if (x < clamp.right && y < clamp.bottom) {
        surface.SetPixel(x, y, m_Palette[command.U8(6)]);
        Touch(surface, platform::Rect{x, y, x + 1, y + 1});
    }
}

void CGfxInterpreter::Line(platform::DrawContext& surface, const ClampRect& clamp,
                           const GfxCommand& command) {
    int32_t x1 = command.U16(2), y1 = command.U16(4), x2 = command.U16(6), y2 = command.U16(8);
    if (!clamp.Clamp(x1, y1, x2, y2))
        return;
    const platform::ColorRef colour = m_Palette[command.U8(10)];
    // Clamped, the first point is the top-left one.
    Touch(surface, platform::Rect{x1, y1, x2 + 1, y2 + 1});
    // The line with its last point: a straight run is the span from one end to the other.
    if (x1 == x2 || y1 == y2) {
        // A horizontal run from (3, 5) to (7, 5) fills {3, 5, 8, 6}, which is five pixels
        // including both ends.
        surface.FillRect(platform::Rect{x1, y1, x2 + 1, y2 + 1}, colour);
        return;
    }
    surface.Line(x1, y1, x2, y2, colour);
    // Setting (x2, y2) after Line makes a diagonal include its end point, as the straight-run fill
    // does.
    surface.SetPixel(x2, y2, colour);
}

// GFX_FILL_RECT names its colour in the table, GFX_FILL_RECT_RGB carries it.
void CGfxInterpreter::FillRect(platform::DrawContext& surface, const ClampRect& clamp,
                               const GfxCommand& command) {
    int32_t x1 = command.U16(2), y1 = command.U16(4), x2 = command.U16(6), y2 = command.U16(8);
    if (!clamp.Clamp(x1, y1, x2, y2))
        return;
    const platform::ColorRef colour =
        command.Code() == GFX_FILL_RECT
            ? m_Palette[command.U8(10)]
            : platform::MakeColorRef(command.U8(10), command.U8(11), command.U8(12));
    // The same end-inclusive rectangle is filled and recorded, so 0,0 to 9,9 covers 10 by 10
    // pixels.
    surface.FillRect(platform::Rect{x1, y1, x2 + 1, y2 + 1}, colour);
    Touch(surface, platform::Rect{x1, y1, x2 + 1, y2 + 1});
}

void CGfxInterpreter::Text(platform::DrawContext& surface, const ClampRect& clamp, const GfxCommand& command,
                           std::string_view text) {
    // Operand 2 is the font slot and operand 3 the colour index, so the clip corners start at
    // offset 4.
    int32_t x1 = command.U16(4), y1 = command.U16(6), x2 = command.U16(8), y2 = command.U16(10);
    if (!clamp.Clamp(x1, y1, x2, y2))
        return;
    const uint8_t slot = command.U8(2);
    // An empty slot draws nothing and asks the desk for nothing, unlike a missing remote font.
    if (slot >= SYSTEM_FONT_SLOTS || !m_SystemFonts[slot])
        return;
    // Font, colour and mode stay selected in the surface: later state texts use them.
    surface.SelectFont(m_SystemFonts[slot].get());
    surface.SetTextColor(m_Palette[command.U8(3)]);
    surface.SetBkMode(platform::BackgroundMode::Transparent);
    const platform::Rect clip{x1, y1, x2 + 1, y2 + 1};
    // The text position is signed, so text may start left of or above the clip and be cut by it.
    surface.TextOut(command.S16(12), command.S16(14), text, &clip);
    // Glyphs may reach past the text's cell, never past the clip.
    Touch(surface, clip);
}

// Serves the three commands that name store objects; the member pointer chooses whether
// OnImageMissing or OnFontMissing is raised.
template <typename T>
T* CGfxInterpreter::FoundOrAsked(T* found, uint32_t id, const char* logLine,
                                 void (CGfxInterpreterEvents::*ask)(uint32_t)) {
    if (found != nullptr)
        return found;
    // Not de-duplicated: every command that names a missing id asks again.
    if (m_pLog)
        m_pLog->Printf(logLine, LogLong(id));
    (m_events.*ask)(id);
    return nullptr;
}

void CGfxInterpreter::FontText(platform::DrawContext& surface, const GfxCommand& command,
                               std::string_view text) {
    // Operand layout: id at 2, colour index at 6, clip corners at 7, 9, 11 and 13, and text
    // position at 15 and 17.
    const uint32_t id = command.U32(2);
    CRemoteFont* font =
        FoundOrAsked(m_store.FindFont(id), id, "Font Not Found %ld\n", &CGfxInterpreterEvents::OnFontMissing);
    if (font == nullptr)
        return;
    surface.SetClipRect(platform::Rect{command.U16(7), command.U16(9), command.U16(11), command.U16(13)});
    font->DrawText(surface, command.S16(15), command.S16(17), text, m_Palette[command.U8(6)]);
    // Touch reads the clip box while the clip is still set, so this must come before RemoveClip.
    Touch(surface, surface.ClipBox());
    surface.RemoveClip();
}

void CGfxInterpreter::TileImage(platform::DrawContext& surface, const GfxCommand& command) {
    const uint32_t id = command.U32(2);
    CRemoteImage* image = FoundOrAsked(m_store.FindImage(id), id, "Image Not Found %ld\n",
                                       &CGfxInterpreterEvents::OnImageMissing);
    if (image == nullptr)
        return;
    // Position is 16-bit and extent 32-bit, so their 64-bit sum cannot overflow.
    const int64_t x = command.U16(10), y = command.U16(12);
    const int64_t right = x + command.U32(14), bottom = y + command.U32(18);
    surface.SetClipRect(
        platform::Rect{ClampToInt32(x), ClampToInt32(y), ClampToInt32(right), ClampToInt32(bottom)});
    const int64_t tileWidth = image->m_nWidth, tileHeight = image->m_nHeight;
    const platform::Rect visible = surface.ClipBox();
    if (tileWidth > 0 && tileHeight > 0 && !visible.IsEmpty()) {
        // Tiles wholly outside what can be drawn are skipped, so a huge area costs no more than the
        // surface it covers.
        const int64_t firstX = x - command.U16(6), firstY = y - command.U16(8);
        // With tile width 50 and visible.left 230, (230 - 70) / 50 = 3 gives startX 220, the last
        // column at or left of the visible edge. When the visible edge lies left of the grid, the
        // quotient is held at 0 and drawing starts at firstX.
        const int64_t startX = firstX + std::max<int64_t>(0, (visible.left - firstX) / tileWidth) * tileWidth;
        const int64_t startY =
            firstY + std::max<int64_t>(0, (visible.top - firstY) / tileHeight) * tileHeight;
        // Taking the lesser of the area's edge and the visible edge bounds the loop by the surface
        // rather than by the requested size.
        const int64_t endX = std::min<int64_t>(right, visible.right);
        const int64_t endY = std::min<int64_t>(bottom, visible.bottom);
        for (int64_t ty = startY; ty < endY; ty += tileHeight) {
            for (int64_t tx = startX; tx < endX; tx += tileWidth)
                image->Draw(surface, static_cast<int32_t>(tx), static_cast<int32_t>(ty));
        }
        // Only the visible clip box is recorded, and only when the tiles had a size and something
        // was visible.
        Touch(surface, visible);
    }
    // Runs on every path after SetClipRect, including a zero-sized image or an empty clip.
    surface.RemoveClip();
}

void CGfxInterpreter::StretchImage(platform::DrawContext& surface, const GfxCommand& command) {
    const uint32_t id = command.U32(2);
    CRemoteImage* image = FoundOrAsked(m_store.FindImage(id), id, "Image Not Found %ld\n",
                                       &CGfxInterpreterEvents::OnImageMissing);
    if (image == nullptr)
        return;
    // The clip is given as corner (14, 16) and extent (18, 20). The destination at 6..12 is
    // signed, so a negative width or height mirrors the image.
    const int32_t clipX = command.U16(14), clipY = command.U16(16);
    surface.SetClipRect(platform::Rect{clipX, clipY, clipX + command.U16(18), clipY + command.U16(20)});
    const int32_t x = command.S16(6), y = command.S16(8), width = command.S16(10), height = command.S16(12);
    image->DrawStretched(surface, x, y, width, height);
    // A mirrored stretch covers x + width + 1 to x: the box from the lesser to the greater end and one
    // pixel more holds either way.
    const platform::Rect destination{std::min(x, x + width), std::min(y, y + height),
                                     std::max(x, x + width) + 1, std::max(y, y + height) + 1};
    // For example, x 10 with width -4 gives a box from 6 to 11. It is intersected with the clip
    // box while the clip is still set, so only what the clip lets through is recorded.
    Touch(surface, destination.Intersect(surface.ClipBox()));
    surface.RemoveClip();
}
