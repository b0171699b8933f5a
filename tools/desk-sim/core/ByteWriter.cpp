/*
 * Appends fixed-size fields, least significant byte first, to one growing byte vector. PatchU32
 * and PatchU8 overwrite bytes that are already written, so a field can go out as a placeholder and
 * be filled in later.
 */
#include "ByteWriter.h"

#include <stdexcept>

namespace desksim {

void ByteWriter::U16(uint16_t value) {
    m_bytes.push_back(static_cast<uint8_t>(value));
    m_bytes.push_back(static_cast<uint8_t>(value >> 8));
}

void ByteWriter::U32(uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        // 0x11223344 goes out as 44 33 22 11.
        m_bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
}

void ByteWriter::Code(std::string_view fourChars) {
    if (fourChars.size() != 4) {
        throw std::invalid_argument("a type code has four characters");
    }
    // No terminator, unlike Text.
    m_bytes.insert(m_bytes.end(), fourChars.begin(), fourChars.end());
}

void ByteWriter::Text(std::string_view text) {
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    m_bytes.push_back(0);
}

void ByteWriter::PatchU32(size_t offset, uint32_t value) {
    // The whole four-byte field must lie inside what is already written.
    if (offset + 4 > m_bytes.size()) {
        throw std::out_of_range("patch outside the written bytes");
    }
    for (int i = 0; i < 4; ++i) {
        m_bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

}  // namespace desksim
