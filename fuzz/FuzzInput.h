#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// Takes small control values off the front of a fuzz input; what is left is the payload. Running out
// gives zeros, so every input is usable.
class FuzzInput {
  public:
    FuzzInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    uint32_t U16() { return Byte() | (static_cast<uint32_t>(Byte()) << 8); }
    uint32_t U32() { return U16() | (U16() << 16); }

    // The rest as an exactly sized heap copy, so any read past its end is caught by the sanitizer.
    std::vector<uint8_t> Rest() {
        return std::vector<uint8_t>(m_data + std::min(m_pos, m_size), m_data + m_size);
    }
    size_t Remaining() const { return m_size > m_pos ? m_size - m_pos : 0; }
    const uint8_t* Here() const { return m_data + std::min(m_pos, m_size); }
    void Skip(size_t n) { m_pos = std::min(m_size, m_pos + n); }

  private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};
