#pragma once
#include <string>

// The system's own words for a socket error number of the platform layer, with the number.
std::string SocketErrorText(int error);
