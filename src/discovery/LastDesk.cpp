/*
 * Reads and writes the last desk as two profile keys and matches it against listener desks by
 * address and port.
 */
#include "discovery/LastDesk.h"

#include "discovery/RemoteListenerDesk.h"

namespace {
constexpr const char* kAddressKey = "Address";
constexpr const char* kPortKey = "Port";
}  // namespace

bool LastDesk::IsDesk(const CRemoteListenerDesk& desk) const {
    // The address must match exactly, letter case included, unlike the listener's own address
    // matching.
    return IsKnown() && desk.m_strAddress == address && desk.m_nPort == port;
}

LastDesk LoadLastDesk(const platform::Profile& profile) {
    LastDesk last;
    // The port is read first with -1 as its default, so a missing key leaves the address empty and
    // the desk unknown.
    const int port = profile.GetInt(LAST_DESK_SECTION, kPortKey, -1);
    // A port out of range would otherwise wrap to some other desk's.
    if (port < 0 || port > 65535)
        return last;
    last.address = profile.GetString(LAST_DESK_SECTION, kAddressKey, "");
    last.port = static_cast<uint16_t>(port);
    return last;
}

bool SaveLastDesk(platform::Profile& profile, const LastDesk& desk) {
    platform::Profile::Batch batch = profile.BeginBatch();
    batch.WriteString(LAST_DESK_SECTION, kAddressKey, desk.address);
    // The port is stored as decimal text and read back with GetInt.
    batch.WriteString(LAST_DESK_SECTION, kPortKey, std::to_string(desk.port));
    return batch.Commit();
}
