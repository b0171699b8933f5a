#include "connection/DisplayMessageTypes.h"
#include "connection/RemoteDisplay.h"
#include "connection/RemoteKeyNumbers.h"
#include "platform/Keyboard.h"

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

void CRemoteDisplay::OnLButtonDown(int32_t x, int32_t y) {
    SetCapture();
    SetFocus();
    m_bMouseCaptured = true;
    if (m_nState == STATE_CONNECTED && x >= m_nDisplayX && x < m_nDisplayX + m_nDisplayWidth &&
        y >= m_nDisplayY && y < m_nDisplayY + m_nDisplayHeight) {
        m_bTouchDown = true;
        SendTouch(TOUCH_PRESS, x - m_nDisplayX, y - m_nDisplayY);
    }
}

void CRemoteDisplay::OnLButtonUp(int32_t x, int32_t y) {
    ReleaseCapture();
    m_bMouseCaptured = false;
    if (m_nState == STATE_CONNECTED && m_bTouchDown) {
        const int32_t cx = Clamp(x, m_nDisplayX, m_nDisplayX + m_nDisplayWidth - 1);
        const int32_t cy = Clamp(y, m_nDisplayY, m_nDisplayY + m_nDisplayHeight - 1);
        SendTouch(TOUCH_RELEASE, cx - m_nDisplayX, cy - m_nDisplayY);
    }
    m_bTouchDown = false;
}

void CRemoteDisplay::OnMouseMove(int32_t x, int32_t y) {
    if (m_nState != STATE_CONNECTED || !m_bMouseCaptured || !m_bTouchDown)
        return;
    const int32_t cx = Clamp(x, m_nDisplayX, m_nDisplayX + m_nDisplayWidth - 1);
    const int32_t cy = Clamp(y, m_nDisplayY, m_nDisplayY + m_nDisplayHeight - 1);
    SendTouch(TOUCH_MOVE, cx - m_nDisplayX, cy - m_nDisplayY);
}

// A release that comes after the focus went is still sent: m_bTouchDown stays.
void CRemoteDisplay::OnKillFocus() {
    if (!m_bMouseCaptured)
        return;
    m_bMouseCaptured = false;
    ReleaseCapture();
}

bool CRemoteDisplay::PreTranslateKey(const platform::KeyMessage& message) {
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
            if (m_nState == STATE_CONNECTED) {
                if (const auto number = RemoteKeyNumber(message.code))
                    SendKey(action, *number);
            }
            return bConsumed;
        }
        case KeyMessageKind::Char:
            // The host gives the character in the desk's code page already ('?' where it has none).
            if (m_nState == STATE_CONNECTED)
                SendKey(KEY_CHARACTER, message.code);
            return true;
        case KeyMessageKind::DeadChar:
            return false;
    }
    return false;
}
