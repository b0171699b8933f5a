/*
 * Routes each complete packet from the desk to its handler. DispatchPacket reads the four 32-bit
 * header fields (magic, version, length, type), drops a packet whose header is bad, and accepts
 * only the types the current state expects: the desk info response while getting desk info, the
 * connect response while connecting the display, and images, fonts, pings and drawing batches once
 * connected. Each handler reads its fields in order and returns at the first failed read; those
 * with a payload check that its byte count still remains before passing a pointer into the buffer.
 */
#include "connection/DisplayMessageTypes.h"
#include "connection/RemoteConnection.h"
#include "platform/DrawContext.h"
#include "protocol/Log.h"
#include "protocol/PacketHeader.h"
#include "render/RemoteImageManager.h"

// The dispatcher of complete packets from the desk. Every read is bounded by the packet: while a packet
// is dispatched the buffer ends where the packet ends.

void CRemoteConnection::DispatchPacket(CRemoteNetworkPacket& packet) {
    uint32_t magic = 0, version = 0, length = 0, type = 0;
    const bool bHeader =
        packet.Read32(magic) && packet.Read32(version) && packet.Read32(length) && packet.Read32(type);
    // Stamped before the header is checked, so even a packet with a wrong magic or version counts
    // as traffic.
    m_nLastReceive = platform::NowMs();
    if (!bHeader || magic != PACKET_MAGIC || version != PACKET_VERSION)
        return;
    // Runs before the state filter, so an upload arriving in another state still shows the upload
    // indicator.
    OnPacketActivity(type);

    switch (m_nState) {
        case STATE_GET_DESK_INFO:
            if (type == NETWORKREMOTE_DESKINFORESPONSE_MESSAGETYPE)
                OnDeskInfoResponse(packet);
            break;
        case STATE_CONNECTING_DISPLAY:
            if (type == NETWORKREMOTE_CONNECTDISPLAYRESPONSE_MESSAGETYPE)
                OnConnectResponse(packet);
            break;
        case STATE_CONNECTED:
            if (type == NETWORKREMOTE_UPLOADIMAGE_MESSAGETYPE) {
                OnUploadImage(packet);
            } else if (type == NETWORKREMOTE_CREATEIMAGE_MESSAGETYPE) {
                OnCreateImage(packet);
            } else if (type == NETWORKREMOTE_REMOVEIMAGE_MESSAGETYPE) {
                OnRemoveImage(packet);
            } else if (type == NETWORKREMOTE_UPLOADIMAGEBMP_MESSAGETYPE) {
                OnUploadBitmap(packet);
            } else if (type == NETWORKREMOTE_UPLOADFONT_MESSAGETYPE) {
                OnUploadFont(packet);
            } else if (type == NETWORKREMOTE_DISPLAYPING_MESSAGETYPE) {
                OnPingReply(packet);
            } else if (type == NETWORKREMOTE_DISPLAYGFXCOMMANDS_MESSAGETYPE) {
                OnGfxCommands(packet);
            }
            break;
        default:
            break;
    }
}

// Whatever of it could be read is used; missing fields keep what OnSocketConnect gave them.
void CRemoteConnection::OnDeskInfoResponse(CRemoteNetworkPacket& packet) {
    // The fields are nested: flags need the remote value and the info string needs flags; the
    // remote value stays 0 when even it is missing, and the connect request goes out either way.
    uint16_t remoteValue = 0;
    if (packet.Read16(remoteValue)) {
        uint32_t flags = 0;
        if (packet.Read32(flags)) {
            m_nDeskFlags = flags;
            packet.ReadString(m_strDeskInfo);
        }
    }
    m_nRemoteValue = remoteValue;
    m_events.OnRemoteValue(m_nRemoteValue);
    SendConnectRequest();
}

void CRemoteConnection::OnConnectResponse(CRemoteNetworkPacket& packet) {
    uint32_t displayId = 0, code = 0;
    // Without an id and a code the response is ignored and the state stays CONNECTING_DISPLAY.
    if (!packet.Read32(displayId) || !packet.Read32(code))
        return;
    uint16_t remoteValue = 0;
    // The trailing remote value is optional: a response without it reports 0.
    if (!packet.Read16(remoteValue))
        remoteValue = 0;
    m_nLastReceive = platform::NowMs();
    // A response for another display id is ignored; Connect sets the expected id to 0.
    if (displayId != m_nDisplayId)
        return;
    switch (code) {
        case NETWORKREMOTE_CONNECTDISPLAYRESPONSE_CODE_CONNECTEDOK:
            if (m_pLog)
                m_pLog->Printf("NETWORKREMOTE_CONNECTDISPLAYRESPONSE_CODE_CONNECTEDOK\n");
            SetState(STATE_CONNECTED);
            // The built-in fonts are remade for each new display connection, after the state has
            // become CONNECTED.
            m_events.CreateSystemFonts();
            break;
        case NETWORKREMOTE_CONNECTDISPLAYRESPONSE_CODE_CONNECTFAILED:
            if (m_pLog)
                m_pLog->Printf("NETWORKREMOTE_CONNECTDISPLAYRESPONSE_CODE_CONNECTFAILED\n");
            SetState(STATE_CONNECT_FAILED);
            break;
        case NETWORKREMOTE_CONNECTDISPLAYRESPONSE_CODE_PASSWORDINVALID:
            if (m_pLog)
                m_pLog->Printf("NETWORKREMOTE_CONNECTDISPLAYRESPONSE_CODE_PASSWORDINVALID\n");
            SetState(STATE_PASSWORD_INVALID);
            break;
        // An unknown code leaves the state as it is but still updates the remote value below.
        default:
            break;
    }
    m_nRemoteValue = remoteValue;
    m_events.OnRemoteValue(m_nRemoteValue);
}

void CRemoteConnection::OnCreateImage(CRemoteNetworkPacket& packet) {
    uint32_t skipped = 0, id = 0, imageType = 0, width = 0, height = 0, flags = 0;
    // The first field of this and of the other image and font messages is read only to be stepped
    // over.
    if (!packet.Read32(skipped) || !packet.Read32(id) || !packet.Read32(imageType) || !packet.Read32(width) ||
        !packet.Read32(height) || !packet.Read32(flags))
        return;
    m_nLastReceive = platform::NowMs();
    if (m_pLog)
        m_pLog->Printf("Create Image %ld, type %ld, width %ld, height %ld, flags %ld.\n", LogLong(id),
                       LogLong(imageType), LogLong(width), LogLong(height), LogLong(flags));
    // Surfaces are made through a context on the window's pixels, so they match them.
    platform::DrawContext dc(m_events.GetUploadTarget());
    m_store.CreateImage(dc, id, imageType, static_cast<int32_t>(width), static_cast<int32_t>(height));
}

void CRemoteConnection::OnRemoveImage(CRemoteNetworkPacket& packet) {
    uint32_t skipped = 0, id = 0;
    if (!packet.Read32(skipped) || !packet.Read32(id))
        return;
    m_nLastReceive = platform::NowMs();
    m_store.RemoveImage(id);
}

void CRemoteConnection::OnUploadImage(CRemoteNetworkPacket& packet) {
    uint32_t skipped = 0, id = 0, count = 0, width = 0, height = 0, flags = 0;
    if (!packet.Read32(skipped) || !packet.Read32(id) || !packet.Read32(count) || !packet.Read32(width) ||
        !packet.Read32(height) || !packet.Read32(flags))
        return;
    m_nLastReceive = platform::NowMs();
    if (m_pLog)
        m_pLog->Printf("Upload Image %ld, %ld bytes, width %ld, height %ld, flags %ld.\n", LogLong(id),
                       LogLong(count), LogLong(width), LogLong(height), LogLong(flags));
    // The payload must lie whole in the packet: a count of 4096 with 4000 bytes remaining drops
    // the upload; otherwise the store gets a pointer at the read position.
    if (packet.Remaining() < count)
        return;
    platform::DrawContext dc(m_events.GetUploadTarget());
    m_store.UploadImage(dc, id, packet.m_pData + packet.m_nReadPos, count, static_cast<int32_t>(width),
                        static_cast<int32_t>(height), flags);
}

void CRemoteConnection::OnUploadBitmap(CRemoteNetworkPacket& packet) {
    uint32_t skipped = 0, id = 0, count = 0, flags = 0;
    if (!packet.Read32(skipped) || !packet.Read32(id) || !packet.Read32(count) || !packet.Read32(flags))
        return;
    m_nLastReceive = platform::NowMs();
    if (m_pLog)
        m_pLog->Printf("Upload Image BMP %ld, %ld bytes, flags %ld.\n", LogLong(id), LogLong(count),
                       LogLong(flags));
    if (packet.Remaining() < count)
        return;
    platform::DrawContext dc(m_events.GetUploadTarget());
    m_store.UploadBitmap(dc, id, packet.m_pData + packet.m_nReadPos, count, flags);
}

void CRemoteConnection::OnUploadFont(CRemoteNetworkPacket& packet) {
    uint32_t skipped = 0, id = 0, count = 0, flags = 0;
    if (!packet.Read32(skipped) || !packet.Read32(id) || !packet.Read32(count) || !packet.Read32(flags))
        return;
    m_nLastReceive = platform::NowMs();
    if (m_pLog)
        m_pLog->Printf("Upload Font %ld, %ld bytes, flags %ld.\n", LogLong(id), LogLong(count),
                       LogLong(flags));
    if (packet.Remaining() < count)
        return;
    // Fonts need no drawing context, only the bytes.
    m_store.UploadFont(id, packet.m_pData + packet.m_nReadPos, count);
}

void CRemoteConnection::OnPingReply(CRemoteNetworkPacket& packet) {
    uint32_t displayId = 0, sequence = 0;
    // A failed read is still stamped and logged, then ignored below.
    const bool bRead = packet.Read32(displayId) && packet.Read32(sequence);
    m_nLastReceive = platform::NowMs();
    if (m_pLog)
        m_pLog->Printf("NETWORKREMOTE_DISPLAYPING_MESSAGETYPE %ld, %ld\n", LogLong(displayId),
                       LogLong(sequence));
    if (!bRead || displayId != m_nDisplayId)
        return;
    // A reply out of sequence means pings went missing: yellow for a while, unless already held longer.
    if (sequence != m_nExpectedPing && m_nStatusHold < STATUS_HOLD_AFTER_YELLOW) {
        m_nStatusHold = STATUS_HOLD_AFTER_YELLOW;
        SetConnectionStatus(CONNECTION_STATUS_YELLOW);
    }
    // The next reply is expected right after this one whether or not it came in order: after 9
    // comes 10, and after UINT32_MAX the count wraps to 0.
    m_nExpectedPing = sequence + 1;
}

void CRemoteConnection::OnGfxCommands(CRemoteNetworkPacket& packet) {
    uint32_t displayId = 0, count = 0;
    uint8_t token = 0;
    if (!packet.Read32(displayId) || !packet.Read8(token) || !packet.Read32(count))
        return;
    m_nLastReceive = platform::NowMs();
    if (m_pLog)
        m_pLog->Printf("NETWORKREMOTE_DISPLAYGFXCOMMANDS_MESSAGETYPE\n");
    // The whole batch must lie in the packet and belong to this display.
    if (packet.Remaining() < count || displayId != m_nDisplayId)
        return;
    m_events.ProcessGfxCommands(count, packet.m_pData + packet.m_nReadPos);
    // A token of 0 asks for no acknowledgement; otherwise the ack is sent only after
    // ProcessGfxCommands has returned.
    if (token != 0)
        SendGfxAck(token);
}
