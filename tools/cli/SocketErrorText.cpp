/*
 * Turns a socket error number from the platform layer into readable text that ends with that
 * number in brackets.
 */
#include "SocketErrorText.h"

#include <cerrno>
#include <cstring>

#include "platform/SocketErrors.h"

std::string SocketErrorText(int error) {
    struct Known {
        int socketError;
        int err;
    };
    // Each entry pairs a platform socket error with the errno value whose std::strerror text
    // describes it. For example, kSocketConnectionRefused reads as strerror(ECONNREFUSED) followed
    // by its own number.
    static const Known kKnown[] = {
        {platform::kSocketAddressInUse, EADDRINUSE},
        {platform::kSocketAddressNotAvailable, EADDRNOTAVAIL},
        {platform::kSocketAccessDenied, EACCES},
        {platform::kSocketNetworkDown, ENETDOWN},
        {platform::kSocketNoBuffers, ENOBUFS},
        {platform::kSocketInvalidArgument, EINVAL},
        {platform::kSocketNotSocket, ENOTSOCK},
        {platform::kSocketConnectionRefused, ECONNREFUSED},
        {platform::kSocketTimedOut, ETIMEDOUT},
        {platform::kSocketHostUnreachable, EHOSTUNREACH},
        {platform::kSocketNetworkUnreachable, ENETUNREACH},
        {platform::kSocketConnectionReset, ECONNRESET},
        {platform::kSocketHostDown, EHOSTDOWN},
    };
    // Host-not-found has no errno to pair with, so it gets fixed words instead.
    if (error == platform::kSocketHostNotFound)
        return "Host not found (" + std::to_string(error) + ")";
    for (const Known& known : kKnown)
        if (known.socketError == error)
            return std::string(std::strerror(known.err)) + " (" + std::to_string(error) + ")";
    // A number found in neither place still names itself, as "socket error 42".
    return "socket error " + std::to_string(error);
}
