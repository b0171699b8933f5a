/*
 * Builds each outgoing message with a PacketWriter started on its message type, appends the fields
 * in the order shown, and passes the finished bytes to SendPacket, which queues them and flushes
 * what the socket will take. Every message except the desk-info request carries the display id
 * first.
 */
#include "connection/DisplayMessageTypes.h"
#include "connection/RemoteConnection.h"
#include "protocol/PacketWriter.h"

// The messages the monitor sends, each laid out as the desk reads it.

void CRemoteConnection::SendDeskInfoRequest() {
    PacketWriter packet(NETWORKREMOTE_DESKINFOREQUEST_MESSAGETYPE);
    // If the send queue lacks room for the whole packet, SendPacket drops it rather than queueing
    // part of it.
    SendPacket(packet.Finish());
}

// Called from SendConnectRequest, which clears m_strPassword right after this returns, so the
// password goes out in this message alone; the kind field comes from the bVovuvozUzezir flag given
// to Connect.
void CRemoteConnection::SendDisplayConnect() {
    const platform::Size size = m_events.GetDisplaySize();
    PacketWriter packet(NETWORKREMOTE_CONNECTDISPLAY_MESSAGETYPE);
    packet.Put32(m_nDisplayId)
        .Put32(static_cast<uint32_t>(size.width))
        .Put32(static_cast<uint32_t>(size.height))
        .Put32(m_bVovuvozUzezir ? DISPLAY_KIND_VOVUVOZ_UZEZIR : DISPLAY_KIND_MONITOR)
        .PutString(m_strPassword);
    SendPacket(packet.Finish());
}

void CRemoteConnection::SendDisplayDisconnect() {
    PacketWriter packet(NETWORKREMOTE_DISCONNECTDISPLAY_MESSAGETYPE);
    packet.Put32(m_nDisplayId);
    SendPacket(packet.Finish());
}

// OnTick increments m_nPingSeq only after this returns, and Connect resets it to 0, so the first
// ping of a connection carries 0.
void CRemoteConnection::SendPing() {
    PacketWriter packet(NETWORKREMOTE_DISPLAYPING_MESSAGETYPE);
    packet.Put32(m_nDisplayId).Put32(m_nPingSeq);
    SendPacket(packet.Finish());
}

// Sent from SettleResize only after the window has kept its size for the settle time and auto-size
// is on.
void CRemoteConnection::SendDisplayResize() {
    const platform::Size size = m_events.GetDisplaySize();
    PacketWriter packet(NETWORKREMOTE_DISPLAYRESIZE_MESSAGETYPE);
    packet.Put32(m_nDisplayId)
        .Put32(static_cast<uint32_t>(size.width))
        .Put32(static_cast<uint32_t>(size.height));
    SendPacket(packet.Finish());
}

void CRemoteConnection::SendRedrawRequest() {
    PacketWriter packet(NETWORKREMOTE_DISPLAYREDRAW_MESSAGETYPE);
    packet.Put32(m_nDisplayId);
    SendPacket(packet.Finish());
}

// The token goes out as a single byte after the 32-bit id.
void CRemoteConnection::SendGfxAck(uint8_t token) {
    PacketWriter packet(NETWORKREMOTE_DISPLAYGFXCOMMANDSACK_MESSAGETYPE);
    packet.Put32(m_nDisplayId).Put8(token);
    SendPacket(packet.Finish());
}

// Reached through the interpreter's OnImageMissing when a command names an image id the store
// lacks.
void CRemoteConnection::SendImageMissing(uint32_t id) {
    PacketWriter packet(NETWORKREMOTE_IMAGEMISSING_MESSAGETYPE);
    packet.Put32(m_nDisplayId).Put32(id);
    SendPacket(packet.Finish());
}

void CRemoteConnection::SendFontMissing(uint32_t id) {
    PacketWriter packet(NETWORKREMOTE_FONTMISSING_MESSAGETYPE);
    packet.Put32(m_nDisplayId).Put32(id);
    SendPacket(packet.Finish());
}
