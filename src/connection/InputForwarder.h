#pragma once
#include <cstdint>
#include <set>

#include "platform/Geometry.h"
#include "platform/Keyboard.h"
#include "render/FitGeometry.h"

class CRemoteConnection;
namespace platform {
class Window;
}

// The left button and the keyboard of the display window, sent to the desk as touches ("DTch") and
// keys ("DKey") while the display is connected. Positions are the window's client coordinates; the
// picture given with each says where the remote screen's picture stands in the window and the remote
// screen's size, so a point maps back to the remote pixel under it at any scale.
class CInputForwarder {
  public:
    CInputForwarder(platform::Window& window, CRemoteConnection& connection)
        : m_window(window), m_connection(connection) {}
    ~CInputForwarder();
    CInputForwarder(const CInputForwarder&) = delete;
    CInputForwarder& operator=(const CInputForwarder&) = delete;

    // Where the remote screen is shown: its picture in the window, and the remote screen's size.
    struct Picture {
        platform::Rect rect;
        platform::Size remote;
    };

    void OnLButtonDown(int32_t x, int32_t y, const Picture& picture);
    void OnLButtonUp(int32_t x, int32_t y, const Picture& picture);
    void OnMouseMove(int32_t x, int32_t y, const Picture& picture);
    void OnKillFocus();
    // True when the message is consumed.
    bool PreTranslateKey(const platform::KeyMessage& message);
    // The connection ended: the capture goes; a touch still down stays, as when the focus goes.
    void ReleaseMouse();
    // View Only: no touch or key leaves while it is on. Going on while the connection is up, it first
    // sends the release of a touch still down and the key-ups of keys still held, which the desk waits for.
    void SetViewOnly(bool bViewOnly);
    bool IsViewOnly() const { return m_bViewOnly; }
    // The connection ended: keys held were held on it, not on the next.
    void ForgetHeldKeys() { m_heldKeys.clear(); }

    bool IsMouseCaptured() const { return m_bMouseCaptured; }
    bool IsTouchDown() const { return m_bTouchDown; }

  private:
    void SendTouch(uint8_t action, RemotePoint point);
    void SendKey(uint8_t action, uint32_t code);
    // True while input goes to the desk: the display is connected and not view-only.
    bool IsConnected() const;

    platform::Window& m_window;
    CRemoteConnection& m_connection;
    bool m_bMouseCaptured = false;
    bool m_bTouchDown = false;
    bool m_bViewOnly = false;
    // Where the last touch sent stands, for the release View Only sends.
    int32_t m_nTouchX = 0;
    int32_t m_nTouchY = 0;
    // The desk's numbers of the keys sent down and not yet up.
    std::set<uint32_t> m_heldKeys;
};
