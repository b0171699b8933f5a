#pragma once
#include <QList>
#include <QString>
#include <Qt>
#include <cstdint>
#include <vector>

namespace platform {

// How a Qt key event reads as the keyboard messages of the platform the desk protocol was made for.

// The Windows virtual-key code of a key (vk:: numbering), 0 for a key that has none. Keys on the numeric
// pad (Qt::KeypadModifier) get the pad's own codes; a shifted symbol on the digit row gets its digit's code
// and the punctuation keys their US-layout codes, as the key's place on the keyboard decides the code,
// not the character it types.
uint32_t VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers);

// A system key: Alt held (AltGr is no Alt), Alt itself, or F10.
bool IsSystemKey(int qtKey, Qt::KeyboardModifiers modifiers);

// Keys that dialog navigation takes when they are passed on, so they type no character.
bool IsNavigationKey(int qtKey);

// The character messages a key press that was passed on gives: its text in Windows-1252 ('?' for a
// character outside it), Backspace as 8, Delete as none, Ctrl with a letter as that letter's control
// character (1 to 26) on every Qt platform.
std::vector<uint32_t> CharacterCodes(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text);

}  // namespace platform
