#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct FT_FaceRec_;

namespace platform {

// A face at one size, rendered by FreeType with grey-level antialiasing. Text is Windows-1252 bytes;
// each byte's glyph is rendered once and kept.
class Font {
  public:
    struct Glyph {
        int32_t left = 0;  // from the pen position to the first column
        int32_t top = 0;   // from the baseline up to the first row
        int32_t width = 0;
        int32_t height = 0;
        // Per row, the columns from the first to past the last with any coverage (none: first == end), so
        // text output skips the transparent ends.
        struct InkSpan {
            int32_t first = 0;
            int32_t end = 0;
        };
        // Two neighbouring pixels of a row's ink span, for blending two at a time: where the first lies
        // and each one's coverage repeated for its four bytes. A span of odd width ends in a pair whose
        // second pixel (one past the span, perhaps past the glyph) has coverage 0.
        struct CoveragePair {
            int32_t row = 0;
            int32_t column = 0;
            uint16_t lanes[8] = {};
        };
        int32_t advance = 0;            // whole pixels
        std::vector<uint8_t> coverage;  // width × height, 255 = full ink
        std::vector<InkSpan> inkSpans;  // height
        std::vector<CoveragePair> pairs;
    };

    // A size of `tenthsOfPoint` at 96 dots per inch: a character height (em) of
    // round(tenthsOfPoint × 96 / 720) pixels. Null when no face can be loaded.
    static std::unique_ptr<Font> CreatePointFont(std::string_view face, int32_t tenthsOfPoint,
                                                 bool bold = false);
    static std::unique_ptr<Font> CreatePixelFont(std::string_view face, int32_t emPixels, bool bold = false);
    // The largest size whose cell height does not exceed `cellPixels`.
    static std::unique_ptr<Font> CreateCellFont(std::string_view face, int32_t cellPixels, bool bold = false);
    // What a fresh drawing context uses: DejaVu Sans Bold with a 16-pixel cell, made once per process.
    // Null only when no face at all can be loaded.
    static Font* Default();

    static int32_t EmPixelsFromPointSize(int32_t tenthsOfPoint);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    int32_t EmPixels() const { return m_emPixels; }
    // Cell height = Ascent + Descent, from the face's Windows metrics (a stand-in's: those of the face it
    // replaces, see VerticalMetrics); the same for every text.
    int32_t CellHeight() const { return m_ascent + m_descent; }
    int32_t Ascent() const { return m_ascent; }
    int32_t Descent() const { return m_descent; }
    const std::string& Family() const { return m_family; }
    const std::string& FilePath() const { return m_path; }

    const Glyph& GlyphFor(uint8_t byte);
    int64_t TextWidth(std::string_view text);

  private:
    Font() = default;
    bool Load(std::string_view face, int32_t emPixels, bool bold);

    FT_FaceRec_* m_face = nullptr;
    int32_t m_emPixels = 0;
    int32_t m_ascent = 0;
    int32_t m_descent = 0;
    std::string m_family;
    std::string m_path;
    std::array<std::unique_ptr<Glyph>, 256> m_glyphs;
};

}  // namespace platform
