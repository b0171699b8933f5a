#include <gtest/gtest.h>

#include "TypedKeys.h"

namespace {

using platform::KeyMessageKind;

std::string Describe(const std::vector<std::vector<platform::KeyMessage>>& groups) {
    std::string text;
    for (const auto& group : groups) {
        text += "[";
        for (const platform::KeyMessage& message : group) {
            const char* kind = message.kind == KeyMessageKind::KeyDown ? "down"
                               : message.kind == KeyMessageKind::KeyUp ? "up"
                               : message.kind == KeyMessageKind::Char  ? "char"
                                                                       : "other";
            text += std::string(" ") + kind + " " + std::to_string(message.code);
        }
        text += " ]";
    }
    return text;
}

TEST(TypedKeys, EachCharacterIsItsKeyDownCharacterAndKeyUp) {
    struct Case {
        const char* text;
        const char* messages;
    };
    const Case cases[] = {
        // Letters are their capitals' key codes whatever the case; digits their own.
        {"aZ7", "[ down 65 char 97 up 65 ][ down 90 char 90 up 90 ][ down 55 char 55 up 55 ]"},
        // Space, and symbols by the US key that types them: '!' is on the 1 key, '.' on its own key.
        {" !.", "[ down 32 char 32 up 32 ][ down 49 char 33 up 49 ][ down 190 char 46 up 190 ]"},
        // Enter and Tab type no character.
        {"\n\t", "[ down 13 up 13 ][ down 9 up 9 ]"},
        // e acute and the euro sign have no key here; their characters are in Windows-1252.
        {"\xC3\xA9\xE2\x82\xAC", "[ char 233 ][ char 128 ]"},
        // Outside the code page: a question mark, as the platform's conversion gives.
        {"\xE4\xB8\xAD", "[ char 63 ]"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Describe(KeyMessagesForText(c.text)), c.messages) << c.text;
}

}  // namespace
