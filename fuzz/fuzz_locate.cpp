// Locate datagrams from a handful of senders into one listener.
#include <cstdint>
#include <cstring>
#include <string>

#include "FakePlatform.h"
#include "FuzzInput.h"
#include "discovery/RemoteListener.h"
#include "protocol/Log.h"
#include "protocol/RemoteNetworkPacket.h"

// One byte picks one of 12 sender addresses, two give the port, and the rest is the datagram, fed
// to a listener with one manual desk that is kept across runs. Here and Remaining do not advance
// the input, so the last Byte() reads the payload's first byte, and time moves 64 ms per unit of
// it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fake::FakePlatform* platform = new fake::FakePlatform;
    static CLog* log = new CLog;
    static CRemoteListener* listener = [] {
        auto* l = new CRemoteListener(0);
        l->m_pLog = log;
        l->Start();
        l->AddManualDesk("manual", "127.0.0.9", 8811, 0, 0);
        return l;
    }();
    FuzzInput input(data, size);
    const std::string address = "127.0.0." + std::to_string(1 + input.Byte() % 12);
    const uint32_t port = input.U16();
    CRemoteNetworkPacket packet;
    // At least one byte is allocated so an empty datagram still has a buffer; its length stays 0.
    packet.Allocate(static_cast<uint32_t>(std::max<size_t>(input.Remaining(), 1)));
    std::memcpy(packet.m_pData, input.Here(), input.Remaining());
    packet.m_nLength = static_cast<uint32_t>(input.Remaining());
    listener->OnLocateMessage(packet, address, port);
    platform->Advance(input.Byte() * 64);
    return 0;
}
