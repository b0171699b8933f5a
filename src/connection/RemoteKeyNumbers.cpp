/*
 * RemoteKeyNumber turns a virtual-key code into the desk's key number by walking a table of ranges
 * in order and offsetting into the first range that holds the key. Keys that fall in no range give
 * no number, and the key handler then sends no key message for them. For example, 'C' falls in
 * {'A', 'Z', 10} and gives 10 + ('C' - 'A') = 12.
 */
#include "connection/RemoteKeyNumbers.h"

#include "platform/Keyboard.h"

namespace {

// A run of consecutive virtual keys; a single key is a range whose first and last key are equal.
struct KeyRange {
    uint32_t firstKey;
    uint32_t lastKey;
    uint32_t firstNumber;
};

// Ranges run in step: key firstKey + i is number firstNumber + i.
constexpr KeyRange kKeyRanges[] = {
    {'0', '9', 0},
    {'A', 'Z', 10},
    {platform::vk::Numpad0, platform::vk::Numpad0 + 9, 40},
    {platform::vk::Decimal, platform::vk::Decimal, 50},
    {platform::vk::Subtract, platform::vk::Subtract, 51},
    {platform::vk::Add, platform::vk::Add, 52},
    {platform::vk::Divide, platform::vk::Divide, 53},
    {platform::vk::Multiply, platform::vk::Multiply, 54},
    {platform::vk::Back, platform::vk::Back, 62},
    {platform::vk::Space, platform::vk::Space, 71},
    {platform::vk::Tab, platform::vk::Tab, 73},
    {platform::vk::Return, platform::vk::Return, 74},
    {platform::vk::Control, platform::vk::Control, 80},
    {platform::vk::Shift, platform::vk::Shift, 81},
    {platform::vk::Capital, platform::vk::Capital, 82},
    {platform::vk::NumLock, platform::vk::NumLock, 83},
    {platform::vk::Scroll, platform::vk::Scroll, 84},
    {platform::vk::F1, platform::vk::F12, 90},
    {platform::vk::Up, platform::vk::Up, 110},
    {platform::vk::Down, platform::vk::Down, 111},
    {platform::vk::Left, platform::vk::Left, 112},
    {platform::vk::Right, platform::vk::Right, 113},
    {platform::vk::Prior, platform::vk::Prior, 120},
    {platform::vk::Next, platform::vk::Next, 121},
    {platform::vk::Home, platform::vk::Home, 122},
    {platform::vk::End, platform::vk::End, 123},
    {platform::vk::Insert, platform::vk::Insert, 124},
    {platform::vk::Delete, platform::vk::Delete, 125},
    {platform::vk::Pause, platform::vk::Pause, 126},
    {platform::vk::Escape, platform::vk::Escape, 127},
};

}  // namespace

std::optional<uint32_t> RemoteKeyNumber(uint32_t virtualKey) {
    // The first matching range wins, so a key listed in two ranges takes the earlier number.
    // F1..F12 assume consecutive codes: F5 gives 90 + 4 = 94.
    for (const KeyRange& range : kKeyRanges) {
        if (virtualKey >= range.firstKey && virtualKey <= range.lastKey)
            return range.firstNumber + (virtualKey - range.firstKey);
    }
    // Keys such as Alt are in no range and are not forwarded.
    return std::nullopt;
}
