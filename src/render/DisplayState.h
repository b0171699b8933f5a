#pragma once
#include <cstdint>
#include <optional>
#include <string>

// The display states of one connection and the connection status, numbered as the design numbers them:
// the connection sets them, the display window shows the state as a text and passes the status on.
struct CDisplayStates {
    enum : int32_t {
        STATE_INITIALISING = 0,
        STATE_DISCONNECTED = 1,
        STATE_CONNECTING_SOCKET = 2,
        STATE_GET_DESK_INFO = 3,
        STATE_CONNECTING_DISPLAY = 4,
        STATE_CONNECTED = 5,
        STATE_CONNECT_FAILED = 6,
        STATE_PASSWORD_INVALID = 7,
    };
    enum : int32_t { CONNECTION_STATUS_GREEN = 1, CONNECTION_STATUS_YELLOW = 2, CONNECTION_STATUS_RED = 3 };
};

// The text the display shows for a state, "Disconnected. (%s)" with the reason for state 1; none for the
// connected state (the desk's screen shows instead) and for values outside the table.
std::optional<std::string> DisplayStateText(int32_t state, const std::string& reason);
