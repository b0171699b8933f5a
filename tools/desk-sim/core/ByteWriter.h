#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace desksim {

// Little-endian, packed field writer for the desk's side of the wire. Written from the message layouts
// on purpose, independent of the monitor's own builder, so that the simulator checks the monitor.
class ByteWriter {
  public:
    void U8(uint8_t value) { m_bytes.push_back(value); }
    void U16(uint16_t value);
    void S16(int16_t value) { U16(static_cast<uint16_t>(value)); }
    void U32(uint32_t value);
    void S32(int32_t value) { U32(static_cast<uint32_t>(value)); }
    // Four characters in reading order (type codes, the magic).
    void Code(std::string_view fourChars);
    // The text's bytes unconverted, then one zero byte.
    void Text(std::string_view text);
    void Bytes(std::span<const uint8_t> bytes) { m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end()); }
    void PatchU32(size_t offset, uint32_t value);
    void PatchU8(size_t offset, uint8_t value) { m_bytes.at(offset) = value; }

    size_t Size() const { return m_bytes.size(); }
    const std::vector<uint8_t>& Data() const { return m_bytes; }
    std::vector<uint8_t> Take() { return std::move(m_bytes); }

  private:
    std::vector<uint8_t> m_bytes;
};

}  // namespace desksim
