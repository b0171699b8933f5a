#include "connection/InputForwarder.h"

#include "connection/DisplayMessageTypes.h"
#include "connection/RemoteConnection.h"
#include "connection/RemoteKeyNumbers.h"
#include "platform/Keyboard.h"
#include "platform/Window.h"
#include "protocol/PacketWriter.h"

// The left button and the keyboard act on the desk's screen as a touch screen with a keyboard.

namespace {

int32_t Clamp(int32_t value, int32_t low, int32_t high) {
    if (value > high)
        value = high;
    if (value < low)
        value = low;
    return value;
}

}  // namespace

CInputForwarder::~CInputForwarder() {
    if (m_bMouseCaptured)
        m_window.ReleaseCapture();
}

bool CInputForwarder::IsConnected() const {
    return !m_bViewOnly && m_connection.GetState() == CRemoteConnection::STATE_CONNECTED;
}

void CInputForwarder::SetViewOnly(bool bViewOnly) {
    if (bViewOnly && !m_bViewOnly && IsConnected()) {
        if (m_bTouchDown)
            SendTouch(TOUCH_RELEASE, m_nTouchX, m_nTouchY);
        for (const uint32_t key : std::set<uint32_t>(m_heldKeys))
            SendKey(KEY_UP, key);
    }
    if (bViewOnly) {
        m_bTouchDown = false;
        m_heldKeys.clear();
    }
    m_bViewOnly = bViewOnly;
}

void CInputForwarder::OnLButtonDown(int32_t x, int32_t y, const platform::Rect& display) {
    m_window.SetCapture();
    m_window.SetFocus();
    m_bMouseCaptured = true;
    if (IsConnected() && x >= display.left && x < display.right && y >= display.top && y < display.bottom) {
        m_bTouchDown = true;
        SendTouch(TOUCH_PRESS, x - display.left, y - display.top);
    }
}

void CInputForwarder::OnLButtonUp(int32_t x, int32_t y, const platform::Rect& display) {
    m_window.ReleaseCapture();
    m_bMouseCaptured = false;
    if (IsConnected() && m_bTouchDown) {
        const int32_t cx = Clamp(x, display.left, display.right - 1);
        const int32_t cy = Clamp(y, display.top, display.bottom - 1);
        SendTouch(TOUCH_RELEASE, cx - display.left, cy - display.top);
    }
    m_bTouchDown = false;
}

void CInputForwarder::OnMouseMove(int32_t x, int32_t y, const platform::Rect& display) {
    if (!IsConnected() || !m_bMouseCaptured || !m_bTouchDown)
        return;
    const int32_t cx = Clamp(x, display.left, display.right - 1);
    const int32_t cy = Clamp(y, display.top, display.bottom - 1);
    SendTouch(TOUCH_MOVE, cx - display.left, cy - display.top);
}

// A release that comes after the focus went is still sent: m_bTouchDown stays.
void CInputForwarder::OnKillFocus() {
    ReleaseMouse();
}

void CInputForwarder::ReleaseMouse() {
    if (!m_bMouseCaptured)
        return;
    m_bMouseCaptured = false;
    m_window.ReleaseCapture();
}

bool CInputForwarder::PreTranslateKey(const platform::KeyMessage& message) {
    using platform::KeyMessageKind;
    switch (message.kind) {
        case KeyMessageKind::KeyDown:
        case KeyMessageKind::SysKeyDown:
        case KeyMessageKind::KeyUp:
        case KeyMessageKind::SysKeyUp: {
            const bool bDown =
                message.kind == KeyMessageKind::KeyDown || message.kind == KeyMessageKind::SysKeyDown;
            const bool bSystem =
                message.kind == KeyMessageKind::SysKeyDown || message.kind == KeyMessageKind::SysKeyUp;
            const uint8_t action = bDown ? (message.repeat ? KEY_REPEAT : KEY_DOWN) : KEY_UP;
            // Enter and the arrows belong to the desk: dialog navigation must never see them.
            const bool bConsumed = bSystem || message.code == platform::vk::Return ||
                                   (message.code >= platform::vk::Left && message.code <= platform::vk::Down);
            if (IsConnected()) {
                if (const auto number = RemoteKeyNumber(message.code))
                    SendKey(action, *number);
            }
            return bConsumed;
        }
        case KeyMessageKind::Char:
            // The host gives the character in the desk's code page already ('?' where it has none).
            if (IsConnected())
                SendKey(KEY_CHARACTER, message.code);
            return true;
        case KeyMessageKind::DeadChar:
            return false;
    }
    return false;
}

void CInputForwarder::SendTouch(uint8_t action, int32_t x, int32_t y) {
    m_nTouchX = x;
    m_nTouchY = y;
    PacketWriter packet(NETWORKREMOTE_DISPLAYTOUCH_MESSAGETYPE);
    packet.Put32(m_connection.GetDisplayId()).Put8(action).PutSigned32(x).PutSigned32(y);
    m_connection.SendPacket(packet.Finish());
}

void CInputForwarder::SendKey(uint8_t action, uint32_t code) {
    if (action == KEY_DOWN || action == KEY_REPEAT)
        m_heldKeys.insert(code);
    else if (action == KEY_UP)
        m_heldKeys.erase(code);
    PacketWriter packet(NETWORKREMOTE_DISPLAYKEY_MESSAGETYPE);
    packet.Put32(m_connection.GetDisplayId()).Put8(action).Put32(code).Put32(0);
    m_connection.SendPacket(packet.Finish());
}
