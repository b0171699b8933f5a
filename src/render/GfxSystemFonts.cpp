#include "platform/DrawContext.h"
#include "platform/Font.h"
#include "render/GfxInterpreter.h"

// The built-in fonts that GFX_TEXT names by slot: one face at the point sizes whose text height
// matches what the desk lays its screens out for.

namespace {

struct SystemFontSlot {
    int slot;
    int32_t startSize;  // tenths of a point
    int32_t targetHeight;
};

constexpr SystemFontSlot kSystemFontSlots[] = {
    {6, 60, 8}, {7, 70, 9}, {0, 80, 10}, {1, 90, 12}, {2, 100, 13}};
constexpr char kSystemFontFace[] = "MS PGothic";

// Sizes beyond these are no font the desk means; the search stops there with what it has.
constexpr int32_t kSmallestSize = 1;
constexpr int32_t kLargestSize = 10000;

}  // namespace

void CGfxInterpreter::CreateSystemFonts(platform::DrawContext& measure, platform::DrawContext* pSurface) {
    // The surface may hold one of the old fonts selected: select its successor (or the default) so it
    // never points at a font that is gone.
    int selectedSlot = -1;
    if (pSurface) {
        for (int slot = 0; slot < SYSTEM_FONT_SLOTS; ++slot) {
            if (m_SystemFonts[slot] && pSurface->SelectedFont() == m_SystemFonts[slot].get())
                selectedSlot = slot;
        }
        if (selectedSlot >= 0)
            pSurface->SelectFont(nullptr);
    }
    for (auto& font : m_SystemFonts)
        font.reset();
    for (const SystemFontSlot& entry : kSystemFontSlots)
        m_SystemFonts[entry.slot] =
            CreateFittedFont(measure, entry.startSize, entry.targetHeight, kSystemFontFace);
    if (selectedSlot >= 0)
        pSurface->SelectFont(m_SystemFonts[selectedSlot].get());
}

// Steps the size a tenth of a point at a time towards the target height of "MXYy"; when the search
// changes direction it takes the size just measured, on the far side of the target.
std::unique_ptr<platform::Font> CGfxInterpreter::CreateFittedFont(platform::DrawContext& dc,
                                                                  int32_t startSize, int32_t targetHeight,
                                                                  const char* face) {
    int32_t size = startSize;
    bool bWentDown = false, bWentUp = false;
    for (;;) {
        std::unique_ptr<platform::Font> candidate = platform::Font::CreatePointFont(face, size);
        if (!candidate)
            return nullptr;
        platform::Font* previous = dc.SelectFont(candidate.get());
        const int32_t height = dc.GetTextExtent("MXYy").height;
        dc.SelectFont(previous);
        if (height == targetHeight)
            return candidate;
        if (height > targetHeight) {
            if (bWentUp || size <= kSmallestSize)
                return candidate;
            bWentDown = true;
            --size;
        } else {
            if (bWentDown || size >= kLargestSize)
                return candidate;
            bWentUp = true;
            ++size;
        }
    }
}
