#pragma once
#include <cstdint>
#include <string>

// The 16-byte header every packet starts with, in both directions and in locate datagrams:
// magic, version, total length (header included) and type, each a little-endian 32-bit word.

// Four ASCII characters as they stand on the wire, read as a little-endian word: the first character is
// the lowest byte, so a word read from a packet compares equal to the constant.
constexpr uint32_t MakeTypeCode(const char (&text)[5]) {
    return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[3])) << 24;
}

// The four characters of a type code, for log lines; bytes outside printable ASCII show as '?'.
std::string TypeCodeText(uint32_t typeCode);

inline constexpr uint32_t PACKET_MAGIC = MakeTypeCode("KQ7R");
inline constexpr uint32_t PACKET_VERSION = 1;
inline constexpr uint32_t PACKET_HEADER_SIZE = 16;
inline constexpr uint32_t PACKET_GROW_SLACK = 1024;
inline constexpr uint32_t PACKET_LENGTH_OFFSET = 8;
// The largest side, in pixels, of a picture a desk may upload; the image store refuses larger ones.
inline constexpr uint32_t UPLOAD_MAX_IMAGE_SIDE = 4096;
// The largest upload packet: a picture of the largest size at 4 bytes a pixel (raw with alpha, or a 32-bit
// BMP file), behind the header, the upload's own fields (24 bytes for a raw picture, fewer for a file) and
// room for a BMP file's headers: the file header, the largest information header and a full colour table.
inline constexpr uint32_t UPLOAD_MAX_FIELD_BYTES = 24;
inline constexpr uint32_t BMP_MAX_HEADER_BYTES = 14 + 124 + 256 * 4;
// A length word above this is taken for noise: no message is larger, and trusting it would let one
// corrupt header make the receive buffer grow without end.
inline constexpr uint32_t PACKET_MAX_SIZE = PACKET_HEADER_SIZE + UPLOAD_MAX_FIELD_BYTES +
                                            BMP_MAX_HEADER_BYTES +
                                            UPLOAD_MAX_IMAGE_SIDE * UPLOAD_MAX_IMAGE_SIDE * 4;

// A length word that can start a real packet.
constexpr bool IsPlausiblePacketLength(uint32_t length) {
    return length >= PACKET_HEADER_SIZE && length <= PACKET_MAX_SIZE;
}
