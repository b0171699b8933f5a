/*
 * Decodes a batch of length-prefixed drawing commands straight into the display's surface. Each
 * command is checked to fit in the batch and to carry its operands before it is applied. GFX_BEGIN
 * opens a frame, and every other command acts only while a frame is open. Colours come from the
 * 256-entry table that GFX_SET_PALETTE fills, and images and fonts come from the image manager; a
 * missing one is logged and requested from the desk. GFX_END copies the whole surface to the
 * window and counts the frame.
 */
#include <algorithm>

#include "connection/RemoteDisplay.h"
#include "platform/DrawContext.h"
#include "platform/Font.h"
#include "protocol/Log.h"
#include "render/GfxCommand.h"
#include "render/OffscreenMemDC.h"
#include "render/RemoteFont.h"
#include "render/RemoteImage.h"
#include "render/RemoteImageManager.h"

// The interpreter of the desk's drawing batches. Commands draw only into the surface; GFX_END shows it.

namespace {

// Commands clamp to the window's client area widened by one pixel right and down.
struct ClampRect {
    // The greatest x a clamped corner may keep, which is the client width plus one.
    int32_t right;
    int32_t bottom;
    // Clamps the two corners independently; false when nothing is left (the first point must be the
    // top-left one).
    bool Clamp(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) const {
        // With right 641, the span 600..700 becomes 600..641, while 700..800 becomes 700..641 and
        // fails.
        x1 = std::max(x1, 0);
        x2 = std::min(x2, right);
        y1 = std::max(y1, 0);
        y2 = std::min(y2, bottom);
        return x1 <= x2 && y1 <= y2;
    }
};

// Used for the tile clip, whose right and bottom may pass the 32-bit range; they stop at INT32_MAX
// instead of wrapping negative.
int32_t ClampToInt32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

void CRemoteDisplay::ProcessGfxCommands(uint32_t count, const uint8_t* bytes) {
    if (!m_pSurface)
        return;
    platform::DrawContext& surface = *m_pSurface;
    const platform::Rect client = GetClientRect();
    // A 1024 by 768 client area gives 1025 by 769.
    const ClampRect clamp{client.Width() + 1, client.Height() + 1};

    uint32_t remaining = count;
    uint32_t position = 0;
    // Three bytes are the least that can hold a command header and the byte that must follow it.
    while (remaining > 2) {
        const uint8_t code = bytes[position];
        if (code == GFX_STOP)
            break;
        // Length byte 255 makes the largest command, 257 bytes.
        const uint32_t size = static_cast<uint32_t>(bytes[position + 1]) + 2;
        // A command running past the batch ends it: its operands would lie outside the message.
        if (size > remaining)
            break;
        remaining -= size;
        // A command needs at least one byte of the batch behind it (normally the stop command).
        if (remaining == 0)
            break;
        // Operands are checked before position moves, so a short command or one whose text does
        // not parse ends the batch at itself.
        const GfxCommand command(bytes + position, size);
        if (command.Size() < GfxOperandBytes(code))
            break;
        std::string_view text;
        if ((code == GFX_TEXT || code == GFX_FONT_TEXT) && !command.Text(GfxOperandBytes(code), text))
            break;
        position += size;

        // A repeated GFX_BEGIN only keeps the frame open, and all other commands outside a frame
        // are skipped after parsing.
        if (code == GFX_BEGIN) {
            m_bInFrame = true;
            continue;
        }
        if (!m_bInFrame)
            continue;

        switch (code) {
            case GFX_SET_PALETTE:
                // The index is one byte, so it always addresses one of the 256 entries.
                m_Palette[command.U8(2)] =
                    platform::MakeColorRef(command.U8(3), command.U8(4), command.U8(5));
                break;
            case GFX_END:
                m_bInFrame = false;
                // The whole surface is copied to the window, and the upload box, when it is shown,
                // is drawn over the copy.
                PresentSurface();
                ++m_nFramesShown;
                break;
            case GFX_PIXEL: {
                const int32_t x = command.U16(2), y = command.U16(4);
                // Unsigned coordinates need only the upper test, and x equal to the client width
                // is still drawn.
                if (x <= client.Width() && y <= client.Height())
                    surface.SetPixel(x, y, m_Palette[command.U8(6)]);
                break;
            }
            case GFX_LINE: {
                int32_t x1 = command.U16(2), y1 = command.U16(4), x2 = command.U16(6), y2 = command.U16(8);
                if (!clamp.Clamp(x1, y1, x2, y2))
                    break;
                const platform::ColorRef colour = m_Palette[command.U8(10)];
                // The line with its last point: a straight run is the span from one end to the other.
                if (x1 == x2 || y1 == y2) {
                    surface.FillRect(platform::Rect{x1, y1, x2 + 1, y2 + 1}, colour);
                    break;
                }
                surface.Line(x1, y1, x2, y2, colour);
                // Setting the end point after Line makes the diagonal end-inclusive like the
                // straight runs.
                surface.SetPixel(x2, y2, colour);
                break;
            }
            case GFX_FILL_RECT:
            case GFX_FILL_RECT_RGB: {
                int32_t x1 = command.U16(2), y1 = command.U16(4), x2 = command.U16(6), y2 = command.U16(8);
                if (!clamp.Clamp(x1, y1, x2, y2))
                    break;
                const platform::ColorRef colour =
                    code == GFX_FILL_RECT
                        ? m_Palette[command.U8(10)]
                        : platform::MakeColorRef(command.U8(10), command.U8(11), command.U8(12));
                surface.FillRect(platform::Rect{x1, y1, x2 + 1, y2 + 1}, colour);
                break;
            }
            case GFX_TEXT: {
                int32_t x1 = command.U16(4), y1 = command.U16(6), x2 = command.U16(8), y2 = command.U16(10);
                if (!clamp.Clamp(x1, y1, x2, y2))
                    break;
                // Slot at 2 and colour at 3 put the clip corners at offsets 4 to 10; an empty slot
                // draws nothing.
                const uint8_t slot = command.U8(2);
                if (slot >= SYSTEM_FONT_SLOTS || !m_SystemFonts[slot])
                    break;
                // Font, colour and mode stay selected in the surface: later state texts use them.
                surface.SelectFont(m_SystemFonts[slot].get());
                surface.SetTextColor(m_Palette[command.U8(3)]);
                surface.SetBkMode(platform::BackgroundMode::Transparent);
                const platform::Rect clip{x1, y1, x2 + 1, y2 + 1};
                // The signed position lets text start outside the clip, which cuts it.
                surface.TextOut(command.S16(12), command.S16(14), text, &clip);
                break;
            }
            case GFX_FONT_TEXT: {
                const uint32_t id = command.U32(2);
                CRemoteFont* font = m_pImageManager->FindFont(id);
                if (font == nullptr) {
                    if (m_pLog)
                        m_pLog->Printf("Font Not Found %ld\n", LogLong(id));
                    // Each command that names an absent font sends a request again; nothing here
                    // records that one was already sent.
                    SendFontMissing(id);
                    break;
                }
                surface.SetClipRect(
                    platform::Rect{command.U16(7), command.U16(9), command.U16(11), command.U16(13)});
                font->DrawText(surface, command.S16(15), command.S16(17), text, m_Palette[command.U8(6)]);
                surface.RemoveClip();
                break;
            }
            case GFX_TILE_IMAGE: {
                const uint32_t id = command.U32(2);
                CRemoteImage* image = m_pImageManager->FindImage(id);
                if (image == nullptr) {
                    if (m_pLog)
                        m_pLog->Printf("Image Not Found %ld\n", LogLong(id));
                    SendImageMissing(id);
                    break;
                }
                // Position is 16-bit and extent 32-bit, so the 64-bit sums cannot overflow.
                const int64_t x = command.U16(10), y = command.U16(12);
                const int64_t right = x + command.U32(14), bottom = y + command.U32(18);
                surface.SetClipRect(platform::Rect{ClampToInt32(x), ClampToInt32(y), ClampToInt32(right),
                                                   ClampToInt32(bottom)});
                const int64_t tileWidth = image->m_nWidth, tileHeight = image->m_nHeight;
                const platform::Rect visible = surface.ClipBox();
                if (tileWidth > 0 && tileHeight > 0 && !visible.IsEmpty()) {
                    // Tiles wholly outside what can be drawn are skipped, so a huge area costs no more than
                    // the surface it covers.
                    const int64_t firstX = x - command.U16(6), firstY = y - command.U16(8);
                    // With tile width 50 and visible.left 230, (230 - 70) / 50 = 3 gives 220, the
                    // last column at or left of the visible edge. A negative quotient is held at
                    // 0, so drawing starts at firstX.
                    const int64_t startX =
                        firstX + std::max<int64_t>(0, (visible.left - firstX) / tileWidth) * tileWidth;
                    const int64_t startY =
                        firstY + std::max<int64_t>(0, (visible.top - firstY) / tileHeight) * tileHeight;
                    // Bounding by the visible edge keeps the loop count tied to the surface,
                    // however large the area is.
                    const int64_t endX = std::min<int64_t>(right, visible.right);
                    const int64_t endY = std::min<int64_t>(bottom, visible.bottom);
                    for (int64_t ty = startY; ty < endY; ty += tileHeight) {
                        for (int64_t tx = startX; tx < endX; tx += tileWidth)
                            image->Draw(surface, static_cast<int32_t>(tx), static_cast<int32_t>(ty));
                    }
                }
                // Reached whether or not any tile was drawn, so the clip never outlives the
                // command.
                surface.RemoveClip();
                break;
            }
            case GFX_STRETCH_IMAGE: {
                const uint32_t id = command.U32(2);
                CRemoteImage* image = m_pImageManager->FindImage(id);
                if (image == nullptr) {
                    if (m_pLog)
                        m_pLog->Printf("Image Not Found %ld\n", LogLong(id));
                    SendImageMissing(id);
                    break;
                }
                const int32_t clipX = command.U16(14), clipY = command.U16(16);
                surface.SetClipRect(
                    platform::Rect{clipX, clipY, clipX + command.U16(18), clipY + command.U16(20)});
                // The size is signed, so a negative width or height draws the image mirrored.
                image->DrawStretched(surface, command.S16(6), command.S16(8), command.S16(10),
                                     command.S16(12));
                surface.RemoveClip();
                break;
            }
            default:
                break;
        }
    }
}
