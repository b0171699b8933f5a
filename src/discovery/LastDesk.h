#pragma once
#include <cstdint>
#include <string>

#include "platform/Profile.h"

class CRemoteListenerDesk;

// The desk a connection was last started to, by address and TCP port (a found desk and a desk entered by
// hand at the same place are the same desk), kept in the profile's "LastDesk" section as "Address" and
// "Port" so the desk list can select it again, at the next start too.

inline constexpr const char* LAST_DESK_SECTION = "LastDesk";

struct LastDesk {
    std::string address;
    uint16_t port = 0;

    // False before the first connection, and for an entry the profile holds damaged.
    bool IsKnown() const { return !address.empty(); }
    bool IsDesk(const CRemoteListenerDesk& desk) const;
};

LastDesk LoadLastDesk(const platform::Profile& profile);
// Both keys in one batch: an address is never stored beside another desk's port.
bool SaveLastDesk(platform::Profile& profile, const LastDesk& desk);
