/*
 * Checks the conversion between Windows-1252 bytes and Unicode characters in both directions,
 * including the bytes where the code page differs from Latin-1.
 */
#include <gtest/gtest.h>

#include "platform/CodePage1252.h"

namespace {

using platform::Cp1252FromUnicode;
using platform::Cp1252OrQuestionMark;
using platform::UnicodeFromCp1252;

TEST(CodePage1252, EveryByteComesBackFromItsCharacter) {
    // Each of the 256 bytes must map to a character that maps back to that same byte.
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t character = UnicodeFromCp1252(static_cast<uint8_t>(byte));
        EXPECT_EQ(Cp1252FromUnicode(character), static_cast<uint8_t>(byte)) << byte;
    }
}

TEST(CodePage1252, MapsTheCharactersThatDifferFromLatin1) {
    struct Case {
        char32_t character;
        int byte;  // -1: not in the code page
    };
    const Case cases[] = {
        {U'A', 65},      {U'\b', 8},      {U'é', 0xE9}, {U'ÿ', 0xFF}, {U'\u00A0', 0xA0},
        {U'€', 0x80},    {U'…', 0x85},    {U'Š', 0x8A}, {U'™', 0x99}, {U'Ÿ', 0x9F},
        {U'\u0080', -1}, {U'\u0099', -1}, {U'Ā', -1},   {U'あ', -1},  {U'\U0001F600', -1},
    };
    for (const Case& c : cases) {
        // U+0080 and U+0099 are refused even though Latin-1 has them, because here those bytes
        // stand for € and ™. Anything refused falls back to 63, the code of '?'.
        if (c.byte < 0) {
            EXPECT_FALSE(Cp1252FromUnicode(c.character).has_value()) << static_cast<uint32_t>(c.character);
            EXPECT_EQ(Cp1252OrQuestionMark(c.character), 63);
        } else {
            EXPECT_EQ(Cp1252FromUnicode(c.character), c.byte) << static_cast<uint32_t>(c.character);
        }
    }
}

}  // namespace
