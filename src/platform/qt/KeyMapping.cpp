/*
 * Turns a Qt key event into the keyboard values the program's messages use: a Windows-style
 * virtual-key code, the system-key and navigation tests, and character codes. VirtualKeyFromQt
 * tries the helpers in a fixed order. Keypad codes come first, only when the keypad modifier is
 * set. Digits and letters follow, whose Qt codes already equal their virtual-key codes. Then come
 * function and control keys, then shifted digit-row symbols, then US punctuation. That order
 * settles keys known to more than one helper, such as Asterisk, Plus or Comma. Every helper
 * returns 0 for a key it does not know.
 */
#include "platform/qt/KeyMapping.h"

#include "platform/CodePage1252.h"
#include "platform/Keyboard.h"

namespace platform {

namespace {

uint32_t KeypadKey(int qtKey) {
    // Pad digits are offset from Numpad0, so Qt::Key_7 gives vk::Numpad0 + 7.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return vk::Numpad0 + static_cast<uint32_t>(qtKey - Qt::Key_0);
    switch (qtKey) {
        case Qt::Key_Asterisk:
            return vk::Multiply;
        case Qt::Key_Plus:
            return vk::Add;
        case Qt::Key_Minus:
            return vk::Subtract;
        case Qt::Key_Slash:
            return vk::Divide;
        case Qt::Key_Period:
        // Both Period and Comma from the pad give the Decimal code.
        case Qt::Key_Comma:
            return vk::Decimal;
        default:
            return 0;
    }
}

// Symbols typed with Shift on the digit row of a US keyboard.
uint32_t ShiftedDigitKey(int qtKey) {
    // The digit characters returned here equal the virtual-key codes of the digit keys, so Shift+1
    // ('!') gives the same code as 1.
    switch (qtKey) {
        case Qt::Key_Exclam:
            return '1';
        case Qt::Key_At:
            return '2';
        case Qt::Key_NumberSign:
            return '3';
        case Qt::Key_Dollar:
            return '4';
        case Qt::Key_Percent:
            return '5';
        case Qt::Key_AsciiCircum:
            return '6';
        case Qt::Key_Ampersand:
            return '7';
        // Asterisk reaches this switch only off the keypad, because a pad Asterisk has already
        // become Multiply.
        case Qt::Key_Asterisk:
            return '8';
        case Qt::Key_ParenLeft:
            return '9';
        case Qt::Key_ParenRight:
            return '0';
        default:
            return 0;
    }
}

uint32_t PunctuationKey(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Semicolon:
        case Qt::Key_Colon:
            return vk::OemSemicolon;
        case Qt::Key_Equal:
        // Plus reaches this switch only off the keypad, so Shift+= gives OemPlus while the pad's
        // Plus gives Add.
        case Qt::Key_Plus:
            return vk::OemPlus;
        case Qt::Key_Comma:
        case Qt::Key_Less:
            return vk::OemComma;
        case Qt::Key_Minus:
        case Qt::Key_Underscore:
            return vk::OemMinus;
        case Qt::Key_Period:
        case Qt::Key_Greater:
            return vk::OemPeriod;
        case Qt::Key_Slash:
        case Qt::Key_Question:
            return vk::OemSlash;
        case Qt::Key_QuoteLeft:
        case Qt::Key_AsciiTilde:
            return vk::OemBackquote;
        case Qt::Key_BracketLeft:
        case Qt::Key_BraceLeft:
            return vk::OemOpenBracket;
        case Qt::Key_Backslash:
        case Qt::Key_Bar:
            return vk::OemBackslash;
        case Qt::Key_BracketRight:
        case Qt::Key_BraceRight:
            return vk::OemCloseBracket;
        case Qt::Key_Apostrophe:
        case Qt::Key_QuoteDbl:
            return vk::OemQuote;
        default:
            return 0;
    }
}

uint32_t FunctionAndControlKey(int qtKey) {
    // The F-key codes are contiguous on both sides: Qt::Key_F5 gives vk::F1 + 4.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return vk::F1 + static_cast<uint32_t>(qtKey - Qt::Key_F1);
    switch (qtKey) {
        case Qt::Key_Backspace:
            return vk::Back;
        case Qt::Key_Tab:
        // Backtab is Shift+Tab and still reports the Tab key.
        case Qt::Key_Backtab:
            return vk::Tab;
        case Qt::Key_Clear:
            return vk::Clear;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return vk::Return;
        case Qt::Key_Shift:
            return vk::Shift;
        case Qt::Key_Control:
            return vk::Control;
        case Qt::Key_Alt:
        // AltGr maps to the same code as Alt.
        case Qt::Key_AltGr:
            return vk::Menu;
        case Qt::Key_Pause:
            return vk::Pause;
        case Qt::Key_CapsLock:
            return vk::Capital;
        case Qt::Key_Escape:
            return vk::Escape;
        case Qt::Key_Space:
            return vk::Space;
        case Qt::Key_PageUp:
            return vk::Prior;
        case Qt::Key_PageDown:
            return vk::Next;
        case Qt::Key_End:
            return vk::End;
        case Qt::Key_Home:
            return vk::Home;
        case Qt::Key_Left:
            return vk::Left;
        case Qt::Key_Up:
            return vk::Up;
        case Qt::Key_Right:
            return vk::Right;
        case Qt::Key_Down:
            return vk::Down;
        case Qt::Key_Print:
            return vk::Snapshot;
        case Qt::Key_Insert:
            return vk::Insert;
        case Qt::Key_Delete:
            return vk::Delete;
        case Qt::Key_Meta:
            return vk::LeftWindows;
        case Qt::Key_Menu:
            return vk::Applications;
        case Qt::Key_NumLock:
            return vk::NumLock;
        case Qt::Key_ScrollLock:
            return vk::Scroll;
        default:
            return 0;
    }
}

}  // namespace

uint32_t VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers) {
    // A pad key that KeypadKey does not know, such as Enter, falls through to the ordinary mapping
    // below.
    if (modifiers & Qt::KeypadModifier) {
        if (const uint32_t key = KeypadKey(qtKey))
            return key;
    }
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)) {
        return static_cast<uint32_t>(qtKey);
    }
    if (const uint32_t key = FunctionAndControlKey(qtKey))
        return key;
    if (const uint32_t key = ShiftedDigitKey(qtKey))
        return key;
    return PunctuationKey(qtKey);
}

bool IsSystemKey(int qtKey, Qt::KeyboardModifiers modifiers) {
    // Alt itself and F10 count as system keys even with no modifier held.
    if (qtKey == Qt::Key_Alt || qtKey == Qt::Key_F10)
        return true;
    // Any other key counts while Alt is held, except the AltGr key itself, even when Qt reports
    // the Alt modifier with it.
    return (modifiers & Qt::AltModifier) && qtKey != Qt::Key_AltGr;
}

bool IsNavigationKey(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_Right:
        case Qt::Key_Down:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Escape:
            return true;
        default:
            return false;
    }
}

std::vector<uint32_t> CharacterCodes(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text) {
    if (qtKey == Qt::Key_Delete)
        return {};
    if (qtKey == Qt::Key_Backspace)
        return {8};
    // Ctrl with Alt is not control-only, so such a press keeps its typed text.
    const bool controlOnly = (modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier);
    if (controlOnly && qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z && text.size() == 1) {
        // Ctrl+C gives Key_C - Key_A + 1 = 3. A Ctrl+letter press without exactly one character of
        // text skips this branch and uses its text as it is.
        return {static_cast<uint32_t>(qtKey - Qt::Key_A + 1)};
    }
    std::vector<uint32_t> codes;
    // Each code point of the text gives one code, so multi-character input gives several codes and
    // empty text gives none.
    for (char32_t character : text.toUcs4())
        codes.push_back(Cp1252OrQuestionMark(character));
    return codes;
}

}  // namespace platform
