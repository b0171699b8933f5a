#pragma once

namespace platform {

// Socket error numbers as the system reports them in its log lines (the Winsock numbering).
// Every backend maps its native errors to these in one table.
enum SocketError : int {
    kSocketOk = 0,
    kSocketWouldBlock = 10035,
    kSocketInvalidArgument = 10022,
    kSocketAddressInUse = 10048,
    kSocketAddressNotAvailable = 10049,
    kSocketNetworkDown = 10050,
    kSocketNetworkUnreachable = 10051,
    kSocketConnectionAborted = 10053,
    kSocketConnectionReset = 10054,
    kSocketNoBuffers = 10055,
    kSocketNotConnected = 10057,
    kSocketTimedOut = 10060,
    kSocketConnectionRefused = 10061,
    kSocketHostUnreachable = 10065,
    kSocketHostNotFound = 11001,
    kSocketAccessDenied = 10013,
    kSocketNotSocket = 10038,
    kSocketTooManyOpen = 10024,
    kSocketAlreadyInProgress = 10037,
    kSocketMessageTooLong = 10040,
    kSocketOptionNotSupported = 10042,
    kSocketOperationNotSupported = 10045,
    kSocketFamilyNotSupported = 10047,
    kSocketAlreadyConnected = 10056,
    kSocketHostDown = 10064,
};

// Maps an errno value to the numbering above; unknown values map to kSocketInvalidArgument's family
// default (10022) so a log line still says something.
int SocketErrorFromErrno(int err);

}  // namespace platform
