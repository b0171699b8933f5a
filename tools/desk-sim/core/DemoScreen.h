#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "DemoLayout.h"
#include "GfxStream.h"
#include "PixelFont.h"

namespace desksim {

// Ids of the objects the demo screen draws with.
inline constexpr uint32_t kSpectrumImageId = 1;
inline constexpr uint32_t kStageImageId = 2;
inline constexpr uint32_t kTileImageId = 3;
inline constexpr uint32_t kSmallFontId = 1;
inline constexpr uint32_t kLargeFontId = 2;

// The colour table the screen sets at the start of every full frame.
enum DemoColour : uint8_t {
    kBlack = 0,
    kWhite,
    kTitleBar,
    kTitleText,
    kBodyBackground,
    kButtonFace,
    kButtonBorder,
    kButtonLabel,
    kButtonPressed,
    kButtonPressedLabel,
    kPanel,
    kFaderTrack,
    kFaderFill,
    kFaderKnob,
    kFieldBackground,
    kFieldText,
    kCaption,
    kCursor,
    kLedOn,
    kLedOff,
    kCueHeader,
    kCueCurrent,
    kDemoColourCount,
};
const std::array<Rgb, kDemoColourCount>& DemoPalette();
inline constexpr Rgb kTitleAccent = {255, 128, 0};  // drawn with the direct-colour fill

// One frame: batches of drawing commands, each ending with the stop command; the first opens the frame and
// the last closes it.
struct Frame {
    std::vector<std::vector<uint8_t>> batches;
    bool full = false;
};

// The demo screen of one display: what it shows, how it reacts to touches and keys, and the objects it needs
// uploaded.
class DemoScreen {
  public:
    static constexpr size_t kMaxTypedText = 200;

    DemoScreen(std::string deskName, int width, int height);

    void Resize(int width, int height);
    const DemoLayout& Layout() const { return m_layout; }

    Frame FullFrame() const;
    // A frame that redraws what the input changed, or nothing when it changed nothing.
    std::optional<Frame> OnTouch(int action, int x, int y);
    std::optional<Frame> OnKey(int action, uint32_t code);

    // The upload (or, for the spectrum, creation) message of an object, or nothing for an id the screen does
    // not use.
    std::optional<std::vector<uint8_t>> ImageMessage(uint32_t id) const;
    std::optional<std::vector<uint8_t>> FontMessage(uint32_t id) const;
    static std::vector<uint32_t> ImageIds() { return {kSpectrumImageId, kStageImageId, kTileImageId}; }
    static std::vector<uint32_t> FontIds() { return {kSmallFontId, kLargeFontId}; }

    int PressedButton() const { return m_pressedButton; }
    bool ButtonLit(int index) const { return m_lit.at(index); }
    int FaderLevel(int index) const { return m_levels.at(index); }
    const std::string& TypedText() const { return m_typed; }
    int CurrentCue() const { return m_currentCue; }
    static int CueCount();
    static const char* ButtonLabel(int index);

  private:
    void DrawBody(GfxStream& gfx) const;
    void DrawTitle(GfxStream& gfx) const;
    void DrawButton(GfxStream& gfx, int index) const;
    void DrawPictures(GfxStream& gfx) const;
    void DrawFader(GfxStream& gfx, int index) const;
    void DrawCueList(GfxStream& gfx) const;
    void DrawCommandLine(GfxStream& gfx) const;
    Frame PartialFrame(void (DemoScreen::*draw)(GfxStream&, int) const, int index) const;

    std::string m_deskName;
    DemoLayout m_layout;
    PixelFont m_smallFont{1};
    PixelFont m_largeFont{2};
    int m_pressedButton = -1;
    int m_activeFader = -1;
    std::array<bool, DemoLayout::kButtonCount> m_lit{};
    std::array<int, DemoLayout::kFaderCount> m_levels{{80, 65, 50, 35, 100, 0}};
    std::string m_typed;
    int m_currentCue = 0;
};

}  // namespace desksim
