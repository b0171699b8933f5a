#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "platform/Color.h"
#include "platform/Geometry.h"
#include "render/DamageRegion.h"

class CLog;
class CRemoteImageManager;
class GfxCommand;
namespace platform {
class DrawContext;
class Font;
}  // namespace platform

// What the interpreter leaves to the connection and the window.
class CGfxInterpreterEvents {
  public:
    virtual ~CGfxInterpreterEvents() = default;
    // A command named an image or font the store lacks: the desk is to be asked for it, once per command.
    virtual void OnImageMissing(uint32_t id) = 0;
    virtual void OnFontMissing(uint32_t id) = 0;
    // GFX_END closed a frame: the surface is to be shown in the window at once. `damage` (surface pixels)
    // holds every pixel the frame's commands may have changed; empty when they changed none.
    virtual void OnFrameEnded(std::span<const platform::Rect> damage) = 0;
};

// The interpreter of the desk's drawing batches: the colour table, the frame flag and the built-in fonts,
// drawing into a surface it is given with the images and fonts of the store. It sends nothing and shows
// nothing itself; what must follow from a command goes to its CGfxInterpreterEvents.
class CGfxInterpreter {
  public:
    static constexpr int SYSTEM_FONT_SLOTS = 25;

    CGfxInterpreter(CRemoteImageManager& store, CGfxInterpreterEvents& events);
    ~CGfxInterpreter();
    CGfxInterpreter(const CGfxInterpreter&) = delete;
    CGfxInterpreter& operator=(const CGfxInterpreter&) = delete;

    void SetLog(CLog* pLog) { m_pLog = pLog; }

    // Runs one batch of `count` bytes against `surface`; without a surface the batch is dropped. Commands
    // clamp to `client`, the window's client area, widened by one pixel right and down.
    void ProcessGfxCommands(platform::DrawContext* surface, const platform::Rect& client, uint32_t count,
                            const uint8_t* bytes);

    // Empties the 25 slots and makes the five built-in fonts, measured in `measure` (a context of the
    // window). `surface`, when given, keeps the slot it had selected, now with the new font.
    void CreateSystemFonts(platform::DrawContext& measure, platform::DrawContext* surface);
    static std::unique_ptr<platform::Font> CreateFittedFont(platform::DrawContext& dc, int32_t startSize,
                                                            int32_t targetHeight, const char* face);

    platform::ColorRef GetPaletteEntry(uint8_t index) const { return m_Palette[index]; }
    bool IsInFrame() const { return m_bInFrame; }
    // Null for an empty slot or one outside the 25.
    const platform::Font* GetSystemFont(int slot) const {
        return slot >= 0 && slot < SYSTEM_FONT_SLOTS ? m_SystemFonts[slot].get() : nullptr;
    }

  private:
    // The area commands clamp to: the window's client area widened by one pixel right and down.
    struct ClampRect {
        int32_t right;
        int32_t bottom;
        // Clamps the two corners independently; false when nothing is left (the first point must be the
        // top-left one).
        bool Clamp(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) const;
    };

    // Notes what a command may have changed: `logical` in the surface's coordinates, cut to the surface.
    void Touch(const platform::DrawContext& surface, const platform::Rect& logical);

    // One function per command; each reads its operands at the design's offsets.
    void SetPalette(const GfxCommand& command);
    void Pixel(platform::DrawContext& surface, const ClampRect& clamp, const GfxCommand& command);
    void Line(platform::DrawContext& surface, const ClampRect& clamp, const GfxCommand& command);
    void FillRect(platform::DrawContext& surface, const ClampRect& clamp, const GfxCommand& command);
    void Text(platform::DrawContext& surface, const ClampRect& clamp, const GfxCommand& command,
              std::string_view text);
    void FontText(platform::DrawContext& surface, const GfxCommand& command, std::string_view text);
    void TileImage(platform::DrawContext& surface, const GfxCommand& command);
    void StretchImage(platform::DrawContext& surface, const GfxCommand& command);
    // The object a command names, or null after the desk has been asked for it.
    template <typename T>
    T* FoundOrAsked(T* found, uint32_t id, const char* logLine, void (CGfxInterpreterEvents::*ask)(uint32_t));

    CRemoteImageManager& m_store;
    CGfxInterpreterEvents& m_events;
    CLog* m_pLog = nullptr;
    std::array<platform::ColorRef, 256> m_Palette{};
    bool m_bInFrame = false;
    // What the open frame has drawn so far.
    CDamageRegion m_damage;
    std::array<std::unique_ptr<platform::Font>, SYSTEM_FONT_SLOTS> m_SystemFonts;
};
