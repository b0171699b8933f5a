#pragma once
#include <QWidget>
#include <functional>

#include "platform/Window.h"

class QKeyEvent;

namespace platform {

// The widget that shows one platform::Window. It owns a pixel buffer of its own size, which the window
// draws into and which is put on the screen without a copy; one remote pixel is one logical pixel (on a
// high-density screen the buffer is scaled up without smoothing, each pixel a crisp block). A window that
// scales its picture itself can have the buffer in device pixels instead (SetDevicePixels): its client
// area and mouse positions are then in device pixels too. Mouse, focus and keyboard events are
// handed to the window as the platform the system was made for delivers them; while the widget has the
// focus, keys are seen before Qt's focus handling and shortcuts, and those the window consumes go no
// further. The owner names it for accessibility with setAccessibleName.
class QtWindowHost final : public QWidget, public WindowHost {
    Q_OBJECT

  public:
    explicit QtWindowHost(Window& window, QWidget* parent = nullptr);
    ~QtWindowHost() override;

    Rect ClientRect() const override;
    Bitmap& ClientPixels() override { return m_pixels; }
    void Invalidate() override;
    void ShowPixels(const Rect& area) override;
    // Qt grabs the mouse by itself while a button is down; the capture is only recorded.
    void SetCapture(bool captured) override { m_captured = captured; }
    void SetFocus() override { setFocus(Qt::MouseFocusReason); }
    bool HasFocus() const override { return hasFocus(); }

    bool IsCaptured() const { return m_captured; }

    // The buffer in device pixels (true) or in logical pixels (false, the default). The window hears of
    // the new size through OnSize and is painted afresh.
    void SetDevicePixels(bool devicePixels);
    bool HasDevicePixels() const { return m_devicePixels; }
    // Buffer pixels per logical pixel: the device pixel ratio with device pixels, else 1.
    qreal BufferScale() const;

    // The key remote viewers keep for their own menu: F8 with no modifier. With a handler set, that key
    // (press, repeats and release) goes to the handler instead of the window; without one it is a key like
    // any other. The handler runs once per press.
    void SetMenuKeyHandler(std::function<void()> handler) { m_menuKeyHandler = std::move(handler); }
    // Types a key into the window as the keyboard would (press, then release), through the same
    // pre-translation, but past the menu key handler: how the desk still gets F8. Nothing while input is off.
    void SendKeyStroke(Qt::Key key);

    // Whether the window takes the keyboard (on by default). Off, it is a picture to look at: keys are
    // left to Qt while it has the focus, so Tab moves on and shortcuts work as anywhere else, and the
    // pointer over it is the ordinary arrow. The menu key still opens the menu, and mouse events still
    // reach the window, which decides what they do (a held button must still be let go).
    void SetInputEnabled(bool enabled);
    bool IsInputEnabled() const { return m_inputEnabled; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    bool PreTranslateKeyPress(const QKeyEvent& event);
    bool PreTranslateKeyRelease(const QKeyEvent& event);
    bool IsMenuKey(const QKeyEvent& event) const;
    void ResizeBuffer();
    int32_t BufferCoordinate(qreal logical) const;

    Window& m_window;
    Bitmap m_pixels;
    bool m_invalid = true;
    bool m_painting = false;
    bool m_captured = false;
    bool m_inputEnabled = true;
    bool m_devicePixels = false;
    std::function<void()> m_menuKeyHandler;
    // The menu key's press went to the handler, so its release must not reach the window alone.
    bool m_menuKeyDown = false;
};

}  // namespace platform
