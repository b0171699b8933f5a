#include "platform/FontConfig.h"

#include <fontconfig/fontconfig.h>

#include <cctype>
#include <memory>
#include <string>

namespace platform {
namespace {

// Debian's fontconfig knows none of the faces the desk names and would answer with its default sans
// face, whose metrics differ. These rules name metric-compatible faces; they live in the program,
// since a file next to the sources would not be found once installed.
constexpr const char kAliasRules[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <match target="pattern">
    <test qual="first" name="family"><string>MS PGothic</string></test>
    <edit name="family" mode="prepend_first" binding="strong"><string>IPAPGothic</string></edit>
  </match>
  <match target="pattern">
    <test qual="first" name="family"><string>MS Gothic</string></test>
    <edit name="family" mode="prepend_first" binding="strong"><string>IPAGothic</string></edit>
  </match>
  <match target="pattern">
    <test qual="first" name="family"><string>MS Sans Serif</string></test>
    <edit name="family" mode="prepend_first" binding="strong"><string>DejaVu Sans</string></edit>
  </match>
  <match target="pattern">
    <test qual="first" name="family"><string>MS Shell Dlg</string></test>
    <edit name="family" mode="prepend_first" binding="strong"><string>DejaVu Sans</string></edit>
  </match>
</fontconfig>
)";

// Stand-ins whose own cell is taller than the face they replace, which has a cell of exactly one em:
// their typo metrics give that em.
struct OneEmStandIn {
    std::string_view face;
    std::string_view standIn;
};
constexpr OneEmStandIn kOneEmStandIns[] = {{"MS PGothic", "IPAPGothic"}};

// Family names compare as fontconfig compares them: letter case and blanks do not count.
bool SameFamily(std::string_view a, std::string_view b) {
    auto next = [](std::string_view text, size_t& at) {
        while (at < text.size() && text[at] == ' ')
            ++at;
        return at < text.size() ? std::tolower(static_cast<unsigned char>(text[at++])) : -1;
    };
    size_t i = 0, j = 0;
    for (;;) {
        const int left = next(a, i);
        const int right = next(b, j);
        if (left != right)
            return false;
        if (left < 0)
            return true;
    }
}

VerticalMetrics MetricsFor(std::string_view face, std::string_view chosenFamily) {
    for (const OneEmStandIn& entry : kOneEmStandIns) {
        if (SameFamily(face, entry.face) && SameFamily(chosenFamily, entry.standIn))
            return VerticalMetrics::Typographic;
    }
    return VerticalMetrics::Windows;
}

struct ConfigDeleter {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};

// A private configuration, so the aliases never change what the toolkit's own text rendering finds.
// The aliases are read before the system's rules: those append fallback lists that name the desk's
// faces too, and a rule that saw them would take over every pattern.
FcConfig* ProgramConfig() {
    static const std::unique_ptr<FcConfig, ConfigDeleter> config = [] {
        std::unique_ptr<FcConfig, ConfigDeleter> made(FcConfigCreate());
        if (!made)
            return made;
        FcConfigParseAndLoadFromMemory(made.get(), reinterpret_cast<const FcChar8*>(kAliasRules), FcTrue);
        if (!FcConfigParseAndLoad(made.get(), nullptr, FcTrue) || !FcConfigBuildFonts(made.get()))
            made.reset();
        return made;
    }();
    return config.get();
}

}  // namespace

std::optional<FontFile> FindFontFile(std::string_view face, bool bold) {
    FcConfig* config = ProgramConfig();
    if (!config)
        return std::nullopt;
    std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    if (!pattern)
        return std::nullopt;
    const std::string family(face);
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    std::unique_ptr<FcPattern, PatternDeleter> match(FcFontMatch(config, pattern.get(), &result));
    if (!match)
        return std::nullopt;
    FcChar8* path = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &path) != FcResultMatch || !path)
        return std::nullopt;
    FontFile file;
    file.path = reinterpret_cast<const char*>(path);
    int index = 0;
    if (FcPatternGetInteger(match.get(), FC_INDEX, 0, &index) == FcResultMatch)
        file.index = index;
    FcChar8* chosenFamily = nullptr;
    if (FcPatternGetString(match.get(), FC_FAMILY, 0, &chosenFamily) == FcResultMatch && chosenFamily) {
        file.family = reinterpret_cast<const char*>(chosenFamily);
    }
    file.metrics = MetricsFor(face, file.family);
    return file;
}

}  // namespace platform
