/*
 * Table-driven checks of the Qt key helpers: VirtualKeyFromQt maps a Qt key and its modifiers to a
 * virtual-key code, IsSystemKey and IsNavigationKey sort keys into groups, and CharacterCodes
 * turns a key event's text into a list of character codes. Each test walks its list of cases and
 * names the failing input in the message, so one bad entry does not hide the others.
 */
#include <gtest/gtest.h>

#include "platform/Keyboard.h"
#include "platform/qt/KeyMapping.h"

namespace {

using platform::CharacterCodes;
using platform::IsNavigationKey;
using platform::IsSystemKey;
using platform::VirtualKeyFromQt;
namespace vk = platform::vk;

// One expected mapping: the Qt key and modifiers fed in, and the virtual-key code that must come
// out, with 0 meaning the key has no mapping.
struct KeyCase {
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    uint32_t virtualKey;
};

TEST(KeyMapping, QtKeysGetTheirVirtualKeyCodes) {
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers pad = Qt::KeypadModifier;
    // The keypad modifier changes the answer for the same Qt key: Key_0 gives '0' plain but
    // Numpad0 on the pad, and Key_Minus gives OemMinus plain but Subtract on the pad. Shifted
    // punctuation maps to a digit ('!' to '1', ')' to '0', '*' to '8'). Numpad0 + 7 relies on the
    // keypad digit codes running in order. Keypad Home and comma map to Home and Decimal, and dead
    // or unknown keys map to 0.
    const KeyCase cases[] = {
        {Qt::Key_A, none, 'A'},
        {Qt::Key_Z, Qt::ShiftModifier, 'Z'},
        {Qt::Key_0, none, '0'},
        {Qt::Key_9, none, '9'},
        {Qt::Key_Exclam, Qt::ShiftModifier, '1'},
        {Qt::Key_ParenRight, Qt::ShiftModifier, '0'},
        {Qt::Key_Asterisk, Qt::ShiftModifier, '8'},
        {Qt::Key_0, pad, vk::Numpad0},
        {Qt::Key_7, pad, vk::Numpad0 + 7},
        {Qt::Key_9, pad, vk::Numpad9},
        {Qt::Key_Period, pad, vk::Decimal},
        {Qt::Key_Comma, pad, vk::Decimal},
        {Qt::Key_Minus, pad, vk::Subtract},
        {Qt::Key_Plus, pad, vk::Add},
        {Qt::Key_Slash, pad, vk::Divide},
        {Qt::Key_Asterisk, pad, vk::Multiply},
        {Qt::Key_Enter, pad, vk::Return},
        {Qt::Key_Home, pad, vk::Home},  // the pad with Num Lock off
        {Qt::Key_Return, none, vk::Return},
        {Qt::Key_Backspace, none, vk::Back},
        {Qt::Key_Tab, none, vk::Tab},
        {Qt::Key_Backtab, Qt::ShiftModifier, vk::Tab},
        {Qt::Key_Escape, none, vk::Escape},
        {Qt::Key_Space, none, vk::Space},
        {Qt::Key_Shift, none, vk::Shift},
        {Qt::Key_Control, none, vk::Control},
        {Qt::Key_Alt, none, vk::Menu},
        {Qt::Key_CapsLock, none, vk::Capital},
        {Qt::Key_NumLock, none, vk::NumLock},
        {Qt::Key_ScrollLock, none, vk::Scroll},
        {Qt::Key_Pause, none, vk::Pause},
        {Qt::Key_F1, none, vk::F1},
        {Qt::Key_F10, none, vk::F10},
        {Qt::Key_F12, none, vk::F12},
        {Qt::Key_Up, none, vk::Up},
        {Qt::Key_Down, none, vk::Down},
        {Qt::Key_Left, none, vk::Left},
        {Qt::Key_Right, none, vk::Right},
        {Qt::Key_PageUp, none, vk::Prior},
        {Qt::Key_PageDown, none, vk::Next},
        {Qt::Key_Home, none, vk::Home},
        {Qt::Key_End, none, vk::End},
        {Qt::Key_Insert, none, vk::Insert},
        {Qt::Key_Delete, none, vk::Delete},
        {Qt::Key_Minus, none, vk::OemMinus},
        {Qt::Key_Period, none, vk::OemPeriod},
        {Qt::Key_BracketLeft, none, vk::OemOpenBracket},
        {Qt::Key_Dead_Acute, none, 0},
        {Qt::Key_unknown, none, 0},
    };
    // Key and modifiers are printed in hex so a failing row can be found in the table.
    for (const KeyCase& c : cases) {
        EXPECT_EQ(VirtualKeyFromQt(c.qtKey, c.modifiers), c.virtualKey)
            << "Qt key 0x" << std::hex << c.qtKey << " modifiers 0x" << c.modifiers.toInt();
    }
}

// Alt itself counts with or without AltModifier, any key counts while Alt is held (even with Shift
// too), and F10 counts with or without Shift; AltGr never counts, even with AltModifier set, and
// Ctrl+Shift alone does not make a key a system key.
TEST(KeyMapping, SystemKeysAreAltHeldAltItselfAndF10) {
    EXPECT_TRUE(IsSystemKey(Qt::Key_Alt, Qt::NoModifier));
    EXPECT_TRUE(IsSystemKey(Qt::Key_Alt, Qt::AltModifier));
    EXPECT_TRUE(IsSystemKey(Qt::Key_D, Qt::AltModifier));
    EXPECT_TRUE(IsSystemKey(Qt::Key_F4, Qt::AltModifier | Qt::ShiftModifier));
    EXPECT_TRUE(IsSystemKey(Qt::Key_F10, Qt::NoModifier));
    EXPECT_TRUE(IsSystemKey(Qt::Key_F10, Qt::ShiftModifier));
    EXPECT_FALSE(IsSystemKey(Qt::Key_D, Qt::NoModifier));
    EXPECT_FALSE(IsSystemKey(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_FALSE(IsSystemKey(Qt::Key_F9, Qt::NoModifier));
    EXPECT_FALSE(IsSystemKey(Qt::Key_AltGr, Qt::AltModifier));
    EXPECT_FALSE(IsSystemKey(Qt::Key_AltGr, Qt::NoModifier));
}

// Both Return and keypad Enter, and Backtab as well as Tab, are navigation keys; Home, Backspace,
// Space, Delete and F1 are not.
TEST(KeyMapping, NavigationKeysAreEnterArrowsTabAndEscape) {
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right,
                    Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Escape}) {
        EXPECT_TRUE(IsNavigationKey(key)) << key;
    }
    for (int key : {Qt::Key_A, Qt::Key_Backspace, Qt::Key_Space, Qt::Key_Delete, Qt::Key_F1, Qt::Key_Home}) {
        EXPECT_FALSE(IsNavigationKey(key)) << key;
    }
}

// Each case gives the key, its modifiers and the text the platform delivered, and the exact list
// of codes expected; an empty list means the event produces no character.
TEST(KeyMapping, TextBecomesWindows1252Characters) {
    struct Case {
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        QString text;
        std::vector<uint32_t> codes;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers control = Qt::ControlModifier;
    // Control folds a letter to its place in the alphabet, Q to 17 and Z to 26, whether the
    // platform sent the control character or the plain letter; with Alt also held, the plain
    // letter's code 113 is kept. Backspace gives 8 even with empty text, while Delete with
    // character 127 and lone modifier keys give nothing. Text maps to its Windows-1252 code (é
    // 0xE9, € 0x80); a character outside that set gives 63 once, even when it takes two UTF-16
    // units.
    const Case cases[] = {
        {Qt::Key_A, none, "a", {97}},
        {Qt::Key_A, Qt::ShiftModifier, "A", {65}},
        {Qt::Key_Q, control, QString(QChar(17)), {17}},  // as X11 gives Ctrl+Q
        {Qt::Key_Q, control, "q", {17}},                 // as other platforms give it
        {Qt::Key_Z, control | Qt::ShiftModifier, "Z", {26}},
        {Qt::Key_Q, control | Qt::AltModifier, "q", {113}},
        {Qt::Key_Control, control, "", {}},
        {Qt::Key_Backspace, none, "", {8}},
        {Qt::Key_Backspace, none, "\b", {8}},
        {Qt::Key_Delete, none, QString(QChar(127)), {}},
        {Qt::Key_Shift, none, "", {}},
        {Qt::Key_E, none, QString::fromUtf8("é"), {0xE9}},
        {Qt::Key_E, none, QString::fromUtf8("€"), {0x80}},
        {Qt::Key_unknown, none, QString::fromUtf8("あ"), {63}},
        {Qt::Key_unknown, none, QString::fromUtf8("\U0001F600"), {63}},  // one character, two UTF-16 units
        {Qt::Key_unknown, none, QString::fromUtf8("ab"), {97, 98}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CharacterCodes(c.qtKey, c.modifiers, c.text), c.codes) << c.text.toStdString();
    }
}

}  // namespace
