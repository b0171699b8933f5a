#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "ByteWriter.h"

namespace desksim {

inline constexpr std::string_view kMagic = "KQ7R";
inline constexpr uint32_t kVersion = 1;
inline constexpr uint32_t kHeaderSize = 16;
inline constexpr uint16_t kLocatePort = 8810;
inline constexpr uint16_t kDefaultDeskPort = 8811;

// Response codes of "CRsp".
inline constexpr uint32_t kConnectOk = 1;
inline constexpr uint32_t kConnectFailed = 2;
inline constexpr uint32_t kPasswordInvalid = 3;

// Desk flag bit 0 of "DIRs": the desk lays its screen out at whatever size the monitor asks for.
inline constexpr uint32_t kDeskFlagResizable = 1;

// Image type of "ImgC" that the monitor generates itself.
inline constexpr uint32_t kImageTypeSpectrum = 1;

// Builds one packet: header with a length slot, payload, then the length patched to the whole size.
class PacketWriter {
  public:
    explicit PacketWriter(std::string_view type, uint32_t version = kVersion);
    ByteWriter& Payload() { return m_writer; }
    std::vector<uint8_t> Finish();

  private:
    ByteWriter m_writer;
};

// A bare header whose fields are whatever the caller says (for scenarios that lie about lengths).
std::vector<uint8_t> RawHeader(std::string_view type, uint32_t version, uint32_t length);

// Every message a desk sends, laid out field by field.
std::vector<uint8_t> DeskInfoResponse(uint16_t remoteValue, uint32_t deskFlags, std::string_view info);
std::vector<uint8_t> ConnectResponse(uint32_t display, uint32_t code, std::optional<uint16_t> remoteValue);
std::vector<uint8_t> PingReply(uint32_t display, uint32_t sequence);
std::vector<uint8_t> GfxCommands(uint32_t display, uint8_t token, std::span<const uint8_t> commands,
                                 uint32_t version = kVersion);
std::vector<uint8_t> CreateImage(uint32_t id, uint32_t type, uint32_t width, uint32_t height, uint32_t flags);
std::vector<uint8_t> RemoveImage(uint32_t id);
// flags bit 0: four bytes per pixel (red, green, blue, alpha) instead of three.
std::vector<uint8_t> UploadImage(uint32_t id, uint32_t width, uint32_t height, uint32_t flags,
                                 std::span<const uint8_t> pixels);
// flags bit 0: the colour (255, 0, 255) is transparent.
std::vector<uint8_t> UploadBitmap(uint32_t id, uint32_t flags, std::span<const uint8_t> bmpFile);
std::vector<uint8_t> UploadFont(uint32_t id, uint32_t flags, std::span<const uint8_t> fontBlock);
std::vector<uint8_t> LocateMessage(bool passworded, uint16_t port, std::string_view name);

}  // namespace desksim
