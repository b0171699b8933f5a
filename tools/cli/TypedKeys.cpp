/*
 * Turns UTF-8 text into one group of keyboard messages per decoded code point. QtKeyFor picks a Qt
 * key for the character, platform::VirtualKeyFromQt maps it to a virtual key, and the character
 * goes out converted to Windows-1252.
 */
#include "TypedKeys.h"

#include "SnapshotOptions.h"
#include "platform/CodePage1252.h"
#include "platform/qt/KeyMapping.h"

namespace {

using platform::KeyMessage;
using platform::KeyMessageKind;

// Qt names the key of a Latin-1 character by the character's capital form.
int QtKeyFor(char32_t c) {
    // Lower-case letters take their capitals' codes, so 'a' gives the same key as 'A'.
    if (c >= U'a' && c <= U'z')
        return static_cast<int>(c - U'a' + U'A');
    if (c < 0x100)
        return static_cast<int>(c);
    return Qt::Key_unknown;
}

}  // namespace

std::vector<std::vector<KeyMessage>> KeyMessagesForText(const std::string& utf8) {
    std::vector<std::vector<KeyMessage>> groups;
    for (const char32_t c : DecodeUtf8(utf8)) {
        std::vector<KeyMessage> group;
        // Each of \r and \n presses Return on its own, so "\r\n" gives two Return groups.
        if (c == U'\n' || c == U'\r' || c == U'\t') {
            const uint32_t key = c == U'\t' ? platform::vk::Tab : platform::vk::Return;
            group.push_back({KeyMessageKind::KeyDown, key, false});
            group.push_back({KeyMessageKind::KeyUp, key, false});
        } else {
            const uint32_t key = platform::VirtualKeyFromQt(QtKeyFor(c), Qt::NoModifier);
            // Zero means the character has no virtual key, as for é, so its group holds only the
            // Char message.
            if (key != 0)
                group.push_back({KeyMessageKind::KeyDown, key, false});
            group.push_back({KeyMessageKind::Char, platform::Cp1252OrQuestionMark(c), false});
            if (key != 0)
                group.push_back({KeyMessageKind::KeyUp, key, false});
        }
        groups.push_back(std::move(group));
    }
    return groups;
}
