/*
 * Renders a type code as its four characters, lowest byte first, with '?' for any byte outside
 * printable ASCII.
 */
#include "protocol/PacketHeader.h"

std::string TypeCodeText(uint32_t typeCode) {
    std::string text(4, '?');
    for (int i = 0; i < 4; ++i) {
        const auto c = static_cast<char>((typeCode >> (8 * i)) & 0xFF);
        if (c >= 0x20 && c < 0x7F)
            text[i] = c;
    }
    return text;
}
