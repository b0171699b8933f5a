/*
 * Builds each desk-to-monitor packet as bytes. Every packet starts with a 16-byte header: magic,
 * version, total length and a four-character type. PacketWriter writes the header with a zero
 * length, and the caller appends the payload through Payload(). Finish then patches in the
 * packet's whole size. RawHeader skips that patch, so the header can state any length.
 */
#include "DeskPackets.h"

namespace desksim {

namespace {
// The length field follows the four-byte magic and the four-byte version.
constexpr size_t kLengthSlot = 8;
}

PacketWriter::PacketWriter(std::string_view type, uint32_t version) {
    m_writer.Code(kMagic);
    m_writer.U32(version);
    m_writer.U32(0);
    m_writer.Code(type);
}

std::vector<uint8_t> PacketWriter::Finish() {
    // The length includes the header: a ping reply is 16 header bytes plus 8 payload bytes, so 24
    // is patched in.
    m_writer.PatchU32(kLengthSlot, static_cast<uint32_t>(m_writer.Size()));
    return m_writer.Take();
}

// No payload is appended and the length is written as given, so it need not match the bytes that
// actually follow.
std::vector<uint8_t> RawHeader(std::string_view type, uint32_t version, uint32_t length) {
    ByteWriter writer;
    writer.Code(kMagic);
    writer.U32(version);
    writer.U32(length);
    writer.Code(type);
    return writer.Take();
}

std::vector<uint8_t> DeskInfoResponse(uint16_t remoteValue, uint32_t deskFlags, std::string_view info) {
    PacketWriter packet("DIRs");
    packet.Payload().U16(remoteValue);
    packet.Payload().U32(deskFlags);
    packet.Payload().Text(info);
    return packet.Finish();
}

std::vector<uint8_t> ConnectResponse(uint32_t display, uint32_t code, std::optional<uint16_t> remoteValue) {
    PacketWriter packet("CRsp");
    packet.Payload().U32(display);
    packet.Payload().U32(code);
    // Without a remote value the payload ends after the code, giving a 24-byte packet instead of
    // 26.
    if (remoteValue) {
        packet.Payload().U16(*remoteValue);
    }
    return packet.Finish();
}

std::vector<uint8_t> PingReply(uint32_t display, uint32_t sequence) {
    PacketWriter packet("DPng");
    packet.Payload().U32(display);
    packet.Payload().U32(sequence);
    return packet.Finish();
}

std::vector<uint8_t> GfxCommands(uint32_t display, uint8_t token, std::span<const uint8_t> commands,
                                 uint32_t version) {
    PacketWriter packet("DGfx", version);
    packet.Payload().U32(display);
    packet.Payload().U8(token);
    // The batch is prefixed by its own byte count, separate from the header's packet length.
    packet.Payload().U32(static_cast<uint32_t>(commands.size()));
    packet.Payload().Bytes(commands);
    return packet.Finish();
}

std::vector<uint8_t> CreateImage(uint32_t id, uint32_t type, uint32_t width, uint32_t height,
                                 uint32_t flags) {
    PacketWriter packet("ImgC");
    // Object messages begin with a field written as zero, ahead of the id.
    packet.Payload().U32(0);
    packet.Payload().U32(id);
    packet.Payload().U32(type);
    packet.Payload().U32(width);
    packet.Payload().U32(height);
    packet.Payload().U32(flags);
    return packet.Finish();
}

std::vector<uint8_t> RemoveImage(uint32_t id) {
    PacketWriter packet("ImgR");
    packet.Payload().U32(0);
    packet.Payload().U32(id);
    return packet.Finish();
}

std::vector<uint8_t> UploadImage(uint32_t id, uint32_t width, uint32_t height, uint32_t flags,
                                 std::span<const uint8_t> pixels) {
    PacketWriter packet("ImgU");
    packet.Payload().U32(0);
    packet.Payload().U32(id);
    // The pixel byte count comes before the dimensions, so the field order differs from
    // CreateImage's.
    packet.Payload().U32(static_cast<uint32_t>(pixels.size()));
    packet.Payload().U32(width);
    packet.Payload().U32(height);
    packet.Payload().U32(flags);
    packet.Payload().Bytes(pixels);
    return packet.Finish();
}

namespace {
// Shared by bitmap and font uploads, which differ only in type code. The layout is zero, id, block
// length, flags, then the block itself.
std::vector<uint8_t> BlockUpload(std::string_view type, uint32_t id, uint32_t flags,
                                 std::span<const uint8_t> block) {
    PacketWriter packet(type);
    packet.Payload().U32(0);
    packet.Payload().U32(id);
    packet.Payload().U32(static_cast<uint32_t>(block.size()));
    packet.Payload().U32(flags);
    packet.Payload().Bytes(block);
    return packet.Finish();
}
}  // namespace

std::vector<uint8_t> UploadBitmap(uint32_t id, uint32_t flags, std::span<const uint8_t> bmpFile) {
    return BlockUpload("BmpU", id, flags, bmpFile);
}

std::vector<uint8_t> UploadFont(uint32_t id, uint32_t flags, std::span<const uint8_t> fontBlock) {
    return BlockUpload("FntU", id, flags, fontBlock);
}

std::vector<uint8_t> LocateMessage(bool passworded, uint16_t port, std::string_view name) {
    PacketWriter packet("Loct");
    // The password flag is a single byte, 1 when the desk asks for a password.
    packet.Payload().U8(passworded ? 1 : 0);
    packet.Payload().U16(port);
    packet.Payload().Text(name);
    return packet.Finish();
}

}  // namespace desksim
