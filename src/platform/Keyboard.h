#pragma once
#include <cstdint>

namespace platform {

// Keyboard messages as the window's pre-translation sees them, before any dialog navigation.
enum class KeyMessageKind { KeyDown, KeyUp, SysKeyDown, SysKeyUp, Char, DeadChar };

struct KeyMessage {
    KeyMessageKind kind = KeyMessageKind::KeyDown;
    // The virtual-key code for key messages (VK_* numbering below); for Char, the character in the
    // Windows-1252 code page (63, "?", for a character the code page lacks).
    uint32_t code = 0;
    // The key was already down: an auto-repeat.
    bool repeat = false;
};

// Virtual-key codes of the keys the system looks at (Windows numbering: digits and letters are their
// ASCII codes).
namespace vk {
constexpr uint32_t Back = 8, Tab = 9, Return = 13, Shift = 16, Control = 17, Menu = 18, Pause = 19,
                   Capital = 20, Escape = 27, Space = 32, Prior = 33, Next = 34, End = 35, Home = 36,
                   Left = 37, Up = 38, Right = 39, Down = 40, Insert = 45, Delete = 46, Numpad0 = 96,
                   Multiply = 106, Add = 107, Separator = 108, Subtract = 109, Decimal = 110, Divide = 111,
                   F1 = 112, F10 = 121, F12 = 123, NumLock = 144, Scroll = 145;
// The rest of the keys a PC keyboard has, so every key arrives with the code Windows would give it.
constexpr uint32_t Clear = 12, Snapshot = 44, LeftWindows = 91, Applications = 93, Numpad9 = 105, F24 = 135,
                   OemSemicolon = 186, OemPlus = 187, OemComma = 188, OemMinus = 189, OemPeriod = 190,
                   OemSlash = 191, OemBackquote = 192, OemOpenBracket = 219, OemBackslash = 220,
                   OemCloseBracket = 221, OemQuote = 222;
}

}  // namespace platform
