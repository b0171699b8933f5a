/*
 * Builds the packets the desk would send and reads back the ones the monitor sent, so tests can
 * drive the monitor by hand. PacketWriter lays out the 16-byte header (four-byte marker, version,
 * total length, four-byte type) followed by little-endian fields, and patches the length word only
 * when `Bytes` is called. GfxWriter builds a graphics command stream separately; its bytes become
 * a packet's payload through `PacketWriter::Raw`. In the other direction, SplitPackets cuts a
 * captured stream into SentPacket records whose accessors read little-endian payload fields.
 */
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// The desk's side of the display protocol, written from the message layouts on their own (not with the
// monitor's builder), so the tests check the monitor instead of mirroring it.
namespace desk {

class PacketWriter {
  public:
    // The length word is written as zero here and filled in by `Bytes`, so fields can be appended
    // in any number first.
    explicit PacketWriter(const char (&type)[5], uint32_t version = 1) {
        m_bytes = "KQ7R";
        U32(version);
        U32(0);
        m_bytes.append(type, 4);
    }
    PacketWriter& U8(uint8_t v) {
        m_bytes.push_back(static_cast<char>(v));
        return *this;
    }
    // Low byte first: U32(0x01020304) appends 04 03 02 01.
    PacketWriter& U16(uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }
    PacketWriter& U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    PacketWriter& S16(int16_t v) { return U16(static_cast<uint16_t>(v)); }
    // Appends the text followed by a terminating zero byte.
    PacketWriter& Str(const std::string& text) {
        m_bytes += text;
        return U8(0);
    }
    PacketWriter& Raw(const std::string& bytes) {
        m_bytes += bytes;
        return *this;
    }
    PacketWriter& Raw(const std::vector<uint8_t>& bytes) {
        m_bytes.append(bytes.begin(), bytes.end());
        return *this;
    }
    // The finished packet with its length word patched (or forced to `length`).
    std::string Bytes(int64_t length = -1) const {
        std::string out = m_bytes;
        // The length counts the whole packet, header included: a 4-byte payload gives 20. Any
        // non-negative `length` is written as given, whatever the real size; a value above
        // 0xFFFFFFFF keeps only its low 32 bits.
        uint32_t value = length < 0 ? static_cast<uint32_t>(out.size()) : static_cast<uint32_t>(length);
        // Bytes 8 to 11 always exist, because the constructor has already written 16 header bytes.
        for (int i = 0; i < 4; ++i)
            out[8 + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        return out;
    }

  private:
    std::string m_bytes;
};

// A graphics command stream: code, operand length, operands.
class GfxWriter {
  public:
    // The length byte counts only the operands, not the code byte or itself.
    GfxWriter& Cmd(uint8_t code, const std::vector<uint8_t>& operands) {
        m_bytes.push_back(code);
        m_bytes.push_back(static_cast<uint8_t>(operands.size()));
        m_bytes.insert(m_bytes.end(), operands.begin(), operands.end());
        return *this;
    }
    GfxWriter& Begin() { return Cmd(2, {}); }
    GfxWriter& End() { return Cmd(3, {}); }
    GfxWriter& Stop() { return Cmd(255, {}); }
    GfxWriter& Palette(uint8_t index, uint8_t r, uint8_t g, uint8_t b) { return Cmd(1, {index, r, g, b}); }
    GfxWriter& Pixel(uint16_t x, uint16_t y, uint8_t colour) {
        return Cmd(16, Join({LE16(x), LE16(y), {colour}}));
    }
    GfxWriter& Line(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t colour) {
        return Cmd(17, Join({LE16(x1), LE16(y1), LE16(x2), LE16(y2), {colour}}));
    }
    GfxWriter& Fill(uint16_t l, uint16_t t, uint16_t r, uint16_t b, uint8_t colour) {
        return Cmd(18, Join({LE16(l), LE16(t), LE16(r), LE16(b), {colour}}));
    }
    GfxWriter& FillRgb(uint16_t l, uint16_t t, uint16_t r, uint16_t b, uint8_t red, uint8_t green,
                       uint8_t blue) {
        return Cmd(23, Join({LE16(l), LE16(t), LE16(r), LE16(b), {red, green, blue}}));
    }
    GfxWriter& Text(uint8_t slot, uint8_t colour, uint16_t cl, uint16_t ct, uint16_t cr, uint16_t cb,
                    int16_t x, int16_t y, const std::string& text) {
        // The text is sent with its terminating zero, which the operand length counts.
        std::vector<uint8_t> t(text.begin(), text.end());
        t.push_back(0);
        return Cmd(19, Join({{slot, colour}, LE16(cl), LE16(ct), LE16(cr), LE16(cb), LE16(x), LE16(y), t}));
    }
    GfxWriter& Tile(uint32_t id, uint16_t ox, uint16_t oy, uint16_t x, uint16_t y, uint32_t w, uint32_t h) {
        return Cmd(22, Join({LE32(id), LE16(ox), LE16(oy), LE16(x), LE16(y), LE32(w), LE32(h)}));
    }
    GfxWriter& FontText(uint32_t id, uint8_t colour, uint16_t cl, uint16_t ct, uint16_t cr, uint16_t cb,
                        int16_t x, int16_t y, const std::string& text) {
        std::vector<uint8_t> t(text.begin(), text.end());
        t.push_back(0);
        return Cmd(24,
                   Join({LE32(id), {colour}, LE16(cl), LE16(ct), LE16(cr), LE16(cb), LE16(x), LE16(y), t}));
    }
    GfxWriter& Stretch(uint32_t id, int16_t x, int16_t y, int16_t w, int16_t h, uint16_t cx, uint16_t cy,
                       uint16_t cw, uint16_t ch) {
        return Cmd(
            25, Join({LE32(id), LE16(x), LE16(y), LE16(w), LE16(h), LE16(cx), LE16(cy), LE16(cw), LE16(ch)}));
    }
    GfxWriter& RawBytes(const std::vector<uint8_t>& bytes) {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

    // Takes an int so that signed coordinates encode in two's complement: -1 becomes FF FF.
    static std::vector<uint8_t> LE16(int v) {
        return {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>((v >> 8) & 0xFF)};
    }
    static std::vector<uint8_t> LE32(uint32_t v) {
        return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                static_cast<uint8_t>(v >> 24)};
    }
    static std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> out;
        for (const auto& p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    }

  private:
    std::vector<uint8_t> m_bytes;
};

// One packet the monitor sent.
struct SentPacket {
    std::string type;
    std::string payload;
    uint32_t version = 0;
    uint32_t length = 0;

    // Little-endian read of four payload bytes; `at` throws std::out_of_range when the field runs
    // past the payload.
    uint32_t U32(size_t offset) const {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | static_cast<uint8_t>(payload.at(offset + i));
        return v;
    }
    // Reinterprets the same four bytes, so FF FF FF FF reads as -1.
    int32_t S32(size_t offset) const { return static_cast<int32_t>(U32(offset)); }
    uint8_t U8(size_t offset) const { return static_cast<uint8_t>(payload.at(offset)); }
};

// Cuts what the monitor sent into packets; bytes that do not form whole packets are left in `rest`.
inline std::vector<SentPacket> SplitPackets(const std::string& stream, std::string* rest = nullptr) {
    std::vector<SentPacket> out;
    size_t pos = 0;
    auto word = [&](size_t at) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | static_cast<uint8_t>(stream[at + i]);
        return v;
    };
    // The size test comes first, so the unsigned subtraction never goes below zero because pos
    // never passes the stream's size. The loop also stops at the first position that does not
    // start with the marker.
    while (stream.size() - pos >= 16 && stream.compare(pos, 4, "KQ7R") == 0) {
        uint32_t length = word(pos + 8);
        // A length under 16 could not even hold the header, and 0 would never advance `pos`; a
        // packet that has not fully arrived is left for `rest`. For example, a 20-byte packet
        // followed by 10 stray bytes yields one packet and a 10-byte rest.
        if (length < 16 || stream.size() - pos < length)
            break;
        SentPacket p;
        p.version = word(pos + 4);
        p.length = length;
        p.type = stream.substr(pos + 12, 4);
        p.payload = stream.substr(pos + 16, length - 16);
        out.push_back(p);
        pos += length;
    }
    if (rest)
        *rest = stream.substr(pos);
    return out;
}

inline std::vector<std::string> Types(const std::vector<SentPacket>& packets) {
    std::vector<std::string> out;
    for (const auto& p : packets)
        out.push_back(p.type);
    return out;
}

}  // namespace desk
