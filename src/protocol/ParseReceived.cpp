#include "protocol/ParseReceived.h"

#include <algorithm>

#include "protocol/PacketHeader.h"

void ParseReceived(CRemoteNetworkPacket& buffer, const PacketDispatcher& dispatch,
                   const PacketActivity& activity) {
    buffer.m_nReadPos = 0;
    uint32_t consumed = 0;
    for (;;) {
        const uint32_t start = buffer.m_nReadPos;
        uint32_t magic = 0;
        if (!buffer.Read32(magic)) {
            // Up to three unconsumed bytes may begin a magic that the next receive completes; bytes of
            // packets already dispatched never stay.
            const uint32_t keepFrom = buffer.m_nLength > 3 ? buffer.m_nLength - 3 : 0;
            buffer.Delete(std::max(consumed, keepFrom), 0);
            return;
        }
        if (magic != PACKET_MAGIC) {
            buffer.m_nReadPos = start + 1;
            continue;
        }
        uint32_t version = 0, length = 0, type = 0;
        // What lies before a packet still arriving was passed over for good: it goes now, or it would
        // be scanned again on every receive until the packet is complete.
        if (!buffer.Read32(version) || !buffer.Read32(length) || !buffer.Read32(type)) {
            consumed = start;
            break;
        }
        if (!IsPlausiblePacketLength(length)) {
            buffer.m_nReadPos = start + 1;
            continue;
        }
        const uint32_t available = buffer.m_nLength - start;
        if (length > available) {
            if (activity)
                activity(type);
            consumed = start;
            break;
        }
        const uint32_t fullLength = buffer.m_nLength;
        const uint32_t packetEnd = start + length;
        buffer.m_nLength = packetEnd;
        buffer.m_nReadPos = start;
        if (dispatch)
            dispatch(buffer);
        if (buffer.m_nLength != packetEnd)
            return;  // emptied by the dispatcher: the connection ended
        buffer.m_nLength = fullLength;
        buffer.m_nReadPos = packetEnd;
        consumed = packetEnd;
    }
    if (consumed > 0)
        buffer.Delete(consumed, 0);
}
