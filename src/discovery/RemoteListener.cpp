/*
 * Keeps one list of desks. Locate datagrams add new found desks or refresh the record at the same
 * address, an expiry timer drops found desks that fall silent, and manual desks are added and
 * removed only by call. Start opens the locate socket and starts the timer; Stop ends both, and
 * the destructor calls Stop. Each change goes through the OnDesk notifications while the record is
 * still valid.
 */
#include "discovery/RemoteListener.h"

#include "protocol/CallbackTimer.h"
#include "protocol/CreateReusable.h"
#include "protocol/Log.h"
#include "protocol/RemoteNetworkPacket.h"

namespace {

// Addresses compare without regard to ASCII letter case, whatever the process locale says.
bool SameAddress(const std::string& a, const std::string& b) {
    // Strings of different lengths can never match, so they return before any letters are
    // compared.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Only A to Z are folded to lower case; every other byte must match exactly.
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

}  // namespace

CRemoteListener::CRemoteListener(uint16_t locatePort) : m_nLocatePort(locatePort) {}

CRemoteListener::~CRemoteListener() {
    Stop();
}

// A second Start changes nothing and still returns true.
bool CRemoteListener::Start() {
    if (m_bRunning)
        return true;
    // The back pointer is set before the socket opens, so every datagram it receives reaches this
    // listener.
    m_socket.m_pListener = this;
    m_nSocketError = 0;
    // When the socket fails, the error is kept for GetSocketError and the timer still starts, so
    // manual desks keep working.
    if (!CreateReusable(m_socket, m_nLocatePort, platform::SocketType::Datagram)) {
        m_nSocketError = m_socket.GetLastError();
        // Without this line a monitor that hears no desk would look like one on a quiet network.
        if (m_pLog != nullptr)
            m_pLog->Printf("Locate socket failed (%ld)\n", static_cast<long>(m_nSocketError));
    }
    m_nTimerId = StartCallbackTimer(ExpiryTimerProc, LOCATE_EXPIRY_TICK_MS, this, 0);
    m_bRunning = 1;
    return true;
}

// Stop does nothing when not running, so the destructor can call it after an explicit Stop.
void CRemoteListener::Stop() {
    if (!m_bRunning)
        return;
    StopCallbackTimer(m_nTimerId);
    m_nTimerId = 0;
    m_socket.Close();
    m_bRunning = 0;
}

void CRemoteListener::OnLocateMessage(CRemoteNetworkPacket& packet, const std::string& address,
                                      uint32_t port) {
    // Parsing always starts from the first byte, whatever an earlier read left.
    packet.m_nReadPos = 0;
    uint32_t magic = 0, version = 0, length = 0, type = 0;
    // The header holds magic, version, length and type; only magic and type are checked.
    if (!packet.Read32(magic) || !packet.Read32(version) || !packet.Read32(length) || !packet.Read32(type))
        return;
    if (magic != PACKET_MAGIC || type != LOCATE_MESSAGETYPE)
        return;

    // Fields a cut-short datagram did not carry stay 0 and empty in the log line.
    uint8_t passworded = 0;
    uint16_t deskPort = 0;
    std::string name;
    // The body holds a password flag byte, the desk's 16-bit TCP port and the name; the reads stop
    // at the first field missing.
    const bool complete = packet.Read8(passworded) && packet.Read16(deskPort) && packet.ReadString(name);
    if (m_pLog != nullptr)
        m_pLog->Printf("Locate Message Received from %s, pw %ld, port %ld, name '%s'\n", address.c_str(),
                       static_cast<long>(passworded), static_cast<long>(deskPort), name.c_str());
    // A cut-short locate is logged but never changes the list.
    if (!complete)
        return;

    const uint64_t now = platform::NowMs();
    // The match ignores letter case and also finds manual desks, so a locate from a manual desk's
    // address refreshes it, but m_bExpires stays 0 and it still never expires.
    if (CRemoteListenerDesk* desk = FindByAddress(address)) {
        desk->m_nLastSeen = now;
        // Addresses compare exactly here, so a locate that differs only in letter case counts as a
        // change and the stored spelling is replaced.
        const bool changed = desk->m_bPassworded != passworded || desk->m_nPort != deskPort ||
                             desk->m_nSourcePort != port || desk->m_strAddress != address ||
                             desk->m_strName != name;
        if (changed) {
            desk->m_strName = name;
            desk->m_strAddress = address;
            desk->m_nSourcePort = port;
            desk->m_nPort = deskPort;
            desk->m_bPassworded = passworded;
            OnDeskChanged(desk);
        }
        // Called for every whole locate, changed or not, after OnDeskChanged.
        OnDeskHeard(desk);
        return;
    }
    auto* desk = new CRemoteListenerDesk;  // owned by m_desks from the next line
    m_desks.AddTail(desk);
    desk->m_strName = name;
    desk->m_strAddress = address;
    desk->m_nSourcePort = port;
    desk->m_nPort = deskPort;
    desk->m_bPassworded = passworded;
    desk->m_nLastSeen = now;
    // Found desks expire; OnDeskAdded sees the record fully filled in.
    desk->m_bExpires = 1;
    OnDeskAdded(desk);
    OnDeskHeard(desk);
}

CRemoteListenerDesk* CRemoteListener::AddManualDesk(const std::string& name, const std::string& address,
                                                    uint16_t port, uint16_t sourcePort, int32_t passworded) {
    auto* desk = new CRemoteListenerDesk;  // owned by m_desks from the next line
    m_desks.AddTail(desk);
    desk->m_strName = name;
    desk->m_strAddress = address;
    desk->m_nPort = port;
    desk->m_nSourcePort = sourcePort;
    desk->m_bPassworded = passworded;
    desk->m_nLastSeen = platform::NowMs();
    // Manual desks are skipped by the expiry pass and are the only desks the save stores.
    desk->m_bExpires = 0;
    OnDeskAdded(desk);
    return desk;
}

void CRemoteListener::RemoveManualDesk(CRemoteListenerDesk* desk) {
    // Null, found desks and desks of another list are ignored.
    if (desk == nullptr || desk->m_bExpires != 0 || desk->GetList() != &m_desks)
        return;
    // Handlers are told while the record is still intact.
    OnDeskRemoved(desk);
    delete desk;
}

void CRemoteListener::OnExpiryTimer() {
    const uint64_t now = platform::NowMs();
    for (CRemoteListenerDesk *desk = GetFirstDesk(), *next = nullptr; desk != nullptr; desk = next) {
        // The next desk is taken before this one may be deleted, so the walk goes on past a
        // removed desk.
        next = desk->GetNextDesk();
        if (desk->m_bExpires == 0)
            continue;
        // With m_nLastSeen at 1000 and now at 9001, the gap is 8001 > 8000 and the desk goes; at
        // 9000 it stays until a later tick.
        if (static_cast<int64_t>(now - desk->m_nLastSeen) > DESK_EXPIRY_MS) {
            OnDeskRemoved(desk);
            delete desk;
        }
    }
}

void CRemoteListener::ExpiryTimerProc(void* context, uintptr_t) {
    // The context is the listener that Start passed to StartCallbackTimer.
    static_cast<CRemoteListener*>(context)->OnExpiryTimer();
}

// The first matching desk in list order wins.
CRemoteListenerDesk* CRemoteListener::FindByAddress(const std::string& address) const {
    for (CRemoteListenerDesk* desk = GetFirstDesk(); desk != nullptr; desk = desk->GetNextDesk())
        if (SameAddress(desk->m_strAddress, address))
            return desk;
    return nullptr;
}

// The base notifications do nothing; derived listeners override them.
void CRemoteListener::OnDeskAdded(CRemoteListenerDesk*) {}
void CRemoteListener::OnDeskRemoved(CRemoteListenerDesk*) {}
void CRemoteListener::OnDeskChanged(CRemoteListenerDesk*) {}
