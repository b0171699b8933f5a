#pragma once
#include <cstdint>

#include "platform/Bitmap.h"
#include "platform/Geometry.h"
#include "platform/Keyboard.h"

namespace platform {

class Window;

// What shows a Window on the screen (a widget) or off it (a headless buffer). The host owns a pixel
// buffer of the client area's size; the window draws into it and the host copies it to the screen.
class WindowHost {
  public:
    virtual ~WindowHost() = default;
    virtual Rect ClientRect() const = 0;
    // The client-sized buffer; valid until the next size change.
    virtual Bitmap& ClientPixels() = 0;
    // Marks the window for painting; the host calls Window::OnPaint on its next paint, then shows the buffer.
    virtual void Invalidate() = 0;
    // `area` (client coordinates) of the buffer changed outside a paint: show it again without calling
    // OnPaint. Parts of it outside the client area are ignored.
    virtual void ShowPixels(const Rect& area) = 0;
    virtual void SetCapture(bool captured) = 0;
    virtual void SetFocus() = 0;
    virtual bool HasFocus() const = 0;
};

// Base of the system's window classes. The host forwards its events to the virtual handlers; the
// handlers call back through the protected services. A window without a host has an empty client area.
class Window {
  public:
    virtual ~Window();

    void AttachHost(WindowHost* host) { m_host = host; }
    WindowHost* Host() const { return m_host; }

    Rect GetClientRect() const { return m_host ? m_host->ClientRect() : Rect{}; }
    void Invalidate() {
        if (m_host)
            m_host->Invalidate();
    }
    // The client buffer to draw into (empty without a host); ReleaseDC shows what was drawn, all of the
    // buffer or only the area given.
    Bitmap& GetDC();
    void ReleaseDC() {
        if (m_host)
            m_host->ShowPixels(m_host->ClientRect());
    }
    void ReleaseDC(const Rect& area) {
        if (m_host)
            m_host->ShowPixels(area);
    }
    void SetCapture() {
        if (m_host)
            m_host->SetCapture(true);
    }
    void ReleaseCapture() {
        if (m_host)
            m_host->SetCapture(false);
    }
    void SetFocus() {
        if (m_host)
            m_host->SetFocus();
    }
    bool HasFocus() const { return m_host && m_host->HasFocus(); }

    // Event handlers, called by the host. Coordinates are client coordinates.
    virtual void OnPaint() {}
    virtual void OnSize(int32_t /*width*/, int32_t /*height*/) {}
    virtual void OnLButtonDown(int32_t /*x*/, int32_t /*y*/) {}
    virtual void OnLButtonUp(int32_t /*x*/, int32_t /*y*/) {}
    virtual void OnMouseMove(int32_t /*x*/, int32_t /*y*/) {}
    virtual void OnKillFocus() {}
    // Sees keyboard messages before dialog navigation; true consumes the message.
    virtual bool PreTranslateKey(const KeyMessage& /*message*/) { return false; }

  private:
    WindowHost* m_host = nullptr;
    Bitmap m_noPixels;
};

// A host without a screen, for the command line and tests: the window is painted when the host is
// made and after every Invalidate, so a surface exists before anything arrives to draw on it.
class HeadlessWindowHost : public WindowHost {
  public:
    HeadlessWindowHost(Window& window, int32_t width, int32_t height);
    ~HeadlessWindowHost() override;

    Rect ClientRect() const override { return Rect{0, 0, m_pixels.Width(), m_pixels.Height()}; }
    Bitmap& ClientPixels() override { return m_pixels; }
    void Invalidate() override;
    void ShowPixels(const Rect& area) override {
        ++m_shownCount;
        m_lastShown = area;
    }
    void SetCapture(bool captured) override { m_captured = captured; }
    void SetFocus() override { m_focused = true; }
    bool HasFocus() const override { return m_focused; }

    void Resize(int32_t width, int32_t height);
    void KillFocus();
    bool IsCaptured() const { return m_captured; }
    int ShownCount() const { return m_shownCount; }
    int PaintCount() const { return m_paintCount; }
    // What the last ShowPixels or paint showed.
    Rect LastShown() const { return m_lastShown; }

  private:
    Window& m_window;
    Bitmap m_pixels;
    bool m_captured = false;
    bool m_focused = false;
    bool m_painting = false;
    bool m_repaintWanted = false;
    int m_shownCount = 0;
    int m_paintCount = 0;
    Rect m_lastShown;
};

}  // namespace platform
