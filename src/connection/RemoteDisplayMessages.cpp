/*
 * Each Send method builds one packet of its message type with a PacketWriter, writes the fields in
 * the order the desk reads them and hands the finished packet to SendPacket. Every message except
 * the desk info request starts with m_nDisplayId, so the desk can tell which display it concerns.
 * The writer's Put calls chain, so the order of a chain is the order on the wire.
 */
#include "connection/DisplayMessageTypes.h"
#include "connection/RemoteDisplay.h"
#include "protocol/PacketWriter.h"

// The messages the monitor sends, each laid out as the desk reads it.

void CRemoteDisplay::SendDeskInfoRequest() {
    // The desk info request carries only its type, with no display id and no fields.
    PacketWriter packet(NETWORKREMOTE_DESKINFOREQUEST_MESSAGETYPE);
    SendPacket(packet.Finish());
}

void CRemoteDisplay::SendDisplayConnect() {
    PacketWriter packet(NETWORKREMOTE_CONNECTDISPLAY_MESSAGETYPE);
    // Wire order is id, width, height, display kind, then the password string; the kind follows
    // m_bVovuvozUzezir.
    packet.Put32(m_nDisplayId)
        .Put32(static_cast<uint32_t>(m_nDisplayWidth))
        .Put32(static_cast<uint32_t>(m_nDisplayHeight))
        .Put32(m_bVovuvozUzezir ? DISPLAY_KIND_VOVUVOZ_UZEZIR : DISPLAY_KIND_MONITOR)
        .PutString(m_strPassword);
    SendPacket(packet.Finish());
}

void CRemoteDisplay::SendDisplayDisconnect() {
    PacketWriter packet(NETWORKREMOTE_DISCONNECTDISPLAY_MESSAGETYPE);
    packet.Put32(m_nDisplayId);
    SendPacket(packet.Finish());
}

void CRemoteDisplay::SendPing() {
    PacketWriter packet(NETWORKREMOTE_DISPLAYPING_MESSAGETYPE);
    // The sequence number goes out as it stands; nothing here advances m_nPingSeq.
    packet.Put32(m_nDisplayId).Put32(m_nPingSeq);
    SendPacket(packet.Finish());
}

void CRemoteDisplay::SendDisplayResize() {
    PacketWriter packet(NETWORKREMOTE_DISPLAYRESIZE_MESSAGETYPE);
    packet.Put32(m_nDisplayId)
        .Put32(static_cast<uint32_t>(m_nDisplayWidth))
        .Put32(static_cast<uint32_t>(m_nDisplayHeight));
    SendPacket(packet.Finish());
}

void CRemoteDisplay::SendRedrawRequest() {
    PacketWriter packet(NETWORKREMOTE_DISPLAYREDRAW_MESSAGETYPE);
    packet.Put32(m_nDisplayId);
    SendPacket(packet.Finish());
}

void CRemoteDisplay::SendGfxAck(uint8_t token) {
    PacketWriter packet(NETWORKREMOTE_DISPLAYGFXCOMMANDSACK_MESSAGETYPE);
    // The token is echoed back as a single byte after the display id.
    packet.Put32(m_nDisplayId).Put8(token);
    SendPacket(packet.Finish());
}

void CRemoteDisplay::SendTouch(uint8_t action, int32_t x, int32_t y) {
    PacketWriter packet(NETWORKREMOTE_DISPLAYTOUCH_MESSAGETYPE);
    // Coordinates are signed and relative to the display's top-left corner; the mouse handlers
    // only send points inside the display rectangle, so x runs from 0 to width - 1.
    packet.Put32(m_nDisplayId).Put8(action).PutSigned32(x).PutSigned32(y);
    SendPacket(packet.Finish());
}

void CRemoteDisplay::SendKey(uint8_t action, uint32_t code) {
    PacketWriter packet(NETWORKREMOTE_DISPLAYKEY_MESSAGETYPE);
    // The code is a desk key number from RemoteKeyNumber, or the character itself for
    // KEY_CHARACTER; the last field is written as zero in every key message.
    packet.Put32(m_nDisplayId).Put8(action).Put32(code).Put32(0);
    SendPacket(packet.Finish());
}

void CRemoteDisplay::SendImageMissing(uint32_t id) {
    PacketWriter packet(NETWORKREMOTE_IMAGEMISSING_MESSAGETYPE);
    // The id the caller passes follows the display id as an unsigned 32-bit field.
    packet.Put32(m_nDisplayId).Put32(id);
    SendPacket(packet.Finish());
}

void CRemoteDisplay::SendFontMissing(uint32_t id) {
    PacketWriter packet(NETWORKREMOTE_FONTMISSING_MESSAGETYPE);
    // Laid out like the image message: the display id, then the id the caller passes.
    packet.Put32(m_nDisplayId).Put32(id);
    SendPacket(packet.Finish());
}
