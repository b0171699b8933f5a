#pragma once
#include <cstdint>
#include <string>

#include "platform/AsyncSocket.h"

// Opens `socket`, lets other programs bind the same port, and binds it. On failure the socket is closed
// and its last error is the one that made the step fail.
bool CreateReusable(platform::AsyncSocket& socket, uint16_t port, platform::SocketType type,
                    const std::string& address = {});
