/*
 * Builds the bytes of a locate datagram for tests to inject into a fake socket.
 */
#pragma once
#include <cstdint>
#include <string>

#include "discovery/RemoteListener.h"
#include "protocol/PacketWriter.h"

// A locate datagram as a desk sends it.
inline std::string LocateDatagram(const std::string& name, uint16_t port = DEFAULT_DESK_PORT,
                                  uint8_t passworded = 0) {
    PacketWriter writer(LOCATE_MESSAGETYPE);
    // Payload order: password flag byte, port, then the name.
    writer.Put8(passworded).Put16(port).PutString(name);
    const auto bytes = writer.Finish();
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}
