#pragma once
#include <string>
#include <vector>

#include "platform/Keyboard.h"

// The keyboard messages that typing a text would give the display window: for each character its key
// down, its character (in Windows-1252, '?' when the code page lacks it) and its key up, as a US keyboard
// without Shift would send them. Line breaks and tabs press Enter and Tab, which type no character.
// One group a character, so the caller can wait for the desk between characters.
std::vector<std::vector<platform::KeyMessage>> KeyMessagesForText(const std::string& utf8);
