#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct FontFile {
    std::string path;
    int index = 0;       // face index inside a collection
    std::string family;  // the family fontconfig chose
};

// The file fontconfig picks for a face name, after the program's own aliases for the faces the desk
// names ("MS PGothic" and the others). Empty only when fontconfig finds no font at all.
std::optional<FontFile> FindFontFile(std::string_view face, bool bold);

}  // namespace platform
