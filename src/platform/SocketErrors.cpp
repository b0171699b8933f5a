/*
 * Translates errno values into the Winsock-style numbers of SocketError with one switch. Several
 * errno values share one number, and any value not listed becomes the invalid-argument number.
 */
#include "platform/SocketErrors.h"

#include <cerrno>

namespace platform {

int SocketErrorFromErrno(int err) {
    switch (err) {
        case 0: return kSocketOk;
        case EWOULDBLOCK: return kSocketWouldBlock;
#if EAGAIN != EWOULDBLOCK
        case EAGAIN: return kSocketWouldBlock;
#endif
        // A non-blocking connect still under way is reported as would-block, like a send that
        // cannot go yet.
        case EINPROGRESS: return kSocketWouldBlock;
        case EADDRINUSE: return kSocketAddressInUse;
        case EADDRNOTAVAIL: return kSocketAddressNotAvailable;
        case ENETDOWN: return kSocketNetworkDown;
        case ENETUNREACH: return kSocketNetworkUnreachable;
        case ECONNABORTED: return kSocketConnectionAborted;
        case ECONNRESET: return kSocketConnectionReset;
        // EPIPE, a write to a stream the peer has ended, reads as a reset.
        case EPIPE: return kSocketConnectionReset;
        case ENOBUFS: return kSocketNoBuffers;
        case ENOMEM: return kSocketNoBuffers;
        case ENOTCONN: return kSocketNotConnected;
        case ETIMEDOUT: return kSocketTimedOut;
        case ECONNREFUSED: return kSocketConnectionRefused;
        case EHOSTUNREACH: return kSocketHostUnreachable;
        case EACCES: return kSocketAccessDenied;
        case EPERM: return kSocketAccessDenied;
        case ENOTSOCK: return kSocketNotSocket;
        case EBADF: return kSocketNotSocket;
        case EMFILE: return kSocketTooManyOpen;
        case ENFILE: return kSocketTooManyOpen;
        case EALREADY: return kSocketAlreadyInProgress;
        case EMSGSIZE: return kSocketMessageTooLong;
        case ENOPROTOOPT: return kSocketOptionNotSupported;
        case EOPNOTSUPP: return kSocketOperationNotSupported;
        case EAFNOSUPPORT: return kSocketFamilyNotSupported;
        case EISCONN: return kSocketAlreadyConnected;
        case EHOSTDOWN: return kSocketHostDown;
        // No case yields kSocketHostNotFound; that number comes only from callers that set it
        // themselves.
        default: return kSocketInvalidArgument;
    }
}

}  // namespace platform
