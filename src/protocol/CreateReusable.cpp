#include "protocol/CreateReusable.h"

bool CreateReusable(platform::AsyncSocket& socket, uint16_t port, platform::SocketType type,
                    const std::string& address) {
    if (!socket.Socket(type))
        return false;
    if (socket.SetReuseAddress() && socket.Bind(port, address))
        return true;
    // Closing may overwrite the error; the caller wants the one that failed.
    const int error = socket.GetLastError();
    socket.Close();
    socket.SetLastError(error);
    return false;
}
