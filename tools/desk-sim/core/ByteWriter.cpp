#include "ByteWriter.h"

#include <stdexcept>

namespace desksim {

void ByteWriter::U16(uint16_t value) {
    bytes_.push_back(static_cast<uint8_t>(value));
    bytes_.push_back(static_cast<uint8_t>(value >> 8));
}

void ByteWriter::U32(uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes_.push_back(static_cast<uint8_t>(value >> shift));
    }
}

void ByteWriter::Code(std::string_view fourChars) {
    if (fourChars.size() != 4) {
        throw std::invalid_argument("a type code has four characters");
    }
    bytes_.insert(bytes_.end(), fourChars.begin(), fourChars.end());
}

void ByteWriter::Text(std::string_view text) {
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    bytes_.push_back(0);
}

void ByteWriter::PatchU32(size_t offset, uint32_t value) {
    if (offset + 4 > bytes_.size()) {
        throw std::out_of_range("patch outside the written bytes");
    }
    for (int i = 0; i < 4; ++i) {
        bytes_[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

}  // namespace desksim
