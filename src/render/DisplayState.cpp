/*
 * Maps a connection display state to the text the window shows for it. Only the disconnected state
 * embeds the caller's reason. States without a text return none.
 */
#include "render/DisplayState.h"

#include <cstdio>

std::optional<std::string> DisplayStateText(int32_t state, const std::string& reason) {
    switch (state) {
        case CDisplayStates::STATE_INITIALISING:
            return "Initialising...";
        case CDisplayStates::STATE_DISCONNECTED: {
            char text[512];
            // snprintf cuts the whole line to 511 characters, so a long reason is truncated
            // instead of overrunning the buffer.
            std::snprintf(text, sizeof text, "Disconnected. (%s)", reason.c_str());
            return std::string(text);
        }
        case CDisplayStates::STATE_CONNECTING_SOCKET:
            return "Connecting...";
        case CDisplayStates::STATE_GET_DESK_INFO:
            return "Requesting Information...";
        case CDisplayStates::STATE_CONNECTING_DISPLAY:
            return "Connecting Display...";
        case CDisplayStates::STATE_CONNECT_FAILED:
            return "Display Connect Failed.";
        case CDisplayStates::STATE_PASSWORD_INVALID:
            return "Password Incorrect.";
        default:
            return std::nullopt;
    }
}
