#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Where a face's ascent and descent come from. A stand-in is measured as the face it replaces, so text
// takes the height the desk laid its screen out for.
enum class VerticalMetrics {
    Windows,      // the OS/2 win ascent and descent, as the platform measures the face itself
    Typographic,  // the OS/2 typo ascender and descender: for a stand-in whose twin's cell is one em
};

struct FontFile {
    std::string path;
    int index = 0;       // face index inside a collection
    std::string family;  // the family fontconfig chose
    VerticalMetrics metrics = VerticalMetrics::Windows;
};

// The file fontconfig picks for a face name, after the program's own aliases for the faces the desk
// names ("MS PGothic" and the others). Empty only when fontconfig finds no font at all.
std::optional<FontFile> FindFontFile(std::string_view face, bool bold);

}  // namespace platform
