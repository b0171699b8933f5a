#pragma once
#include <cstdint>
#include <functional>

#include "protocol/RemoteNetworkPacket.h"

// Called for each complete packet with the buffer's read position at the packet's magic. While it runs,
// the buffer's m_nLength ends at the end of that packet, so no field read can run into the next packet.
using PacketDispatcher = std::function<void(CRemoteNetworkPacket& buffer)>;
// Called with the type word of a packet that has begun to arrive but is not complete yet.
using PacketActivity = std::function<void(uint32_t type)>;

// Cuts the received byte stream into packets at the magic, dispatches every complete one in order and
// deletes what was consumed. Bytes before a magic are skipped; the last three bytes of a buffer without
// a magic are kept, since a magic may be split over two receives. A header with an implausible length
// word is not a packet: its magic is skipped like any other byte.
//
// The dispatcher may end the connection and empty the buffer; the cut then stops.
void ParseReceived(CRemoteNetworkPacket& buffer, const PacketDispatcher& dispatch,
                   const PacketActivity& activity);
