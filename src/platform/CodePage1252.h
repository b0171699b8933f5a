#pragma once
#include <cstdint>
#include <optional>

namespace platform {

// The Windows-1252 code page, the one the desk's texts and key characters are in.

// The character a byte stands for; the five bytes the code page leaves undefined stand for the C1 control
// of the same number, as Windows maps them.
char32_t UnicodeFromCp1252(uint8_t byte);

// The byte for a character, or nothing when the code page has no such character.
std::optional<uint8_t> Cp1252FromUnicode(char32_t character);

// The byte for a character, '?' (63) when the code page has none, as the platform's conversion gives.
inline uint8_t Cp1252OrQuestionMark(char32_t character) {
    return Cp1252FromUnicode(character).value_or('?');
}

}  // namespace platform
