#pragma once
#include <cstdint>
#include <string>

#include "layout/XList.h"

// One desk the listener knows: found by its locate datagrams, or entered by hand. The listener's list
// owns it; others hold plain pointers until the listener reports its removal.
class CRemoteListenerDesk : public CXNode {
  public:
    CRemoteListenerDesk* GetNextDesk() const { return static_cast<CRemoteListenerDesk*>(GetNext()); }

    std::string m_strName;
    std::string m_strAddress;
    uint32_t m_nSourcePort = 0;
    uint16_t m_nPort = 0;
    int32_t m_bPassworded = 0;
    int32_t m_bExpires = 1;
    uint64_t m_nLastSeen = 0;
};
