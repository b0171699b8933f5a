#pragma once
#include <QWidget>

#include "platform/Window.h"

class QKeyEvent;

namespace platform {

// The widget that shows one platform::Window. It owns a pixel buffer of its own size, which the window
// draws into and which is put on the screen without a copy; one remote pixel is one logical pixel (on a
// high-density screen the buffer is scaled up without smoothing). Mouse, focus and keyboard events are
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
    void ShowPixels() override { update(); }
    // Qt grabs the mouse by itself while a button is down; the capture is only recorded.
    void SetCapture(bool captured) override { m_captured = captured; }
    void SetFocus() override { setFocus(Qt::MouseFocusReason); }
    bool HasFocus() const override { return hasFocus(); }

    bool IsCaptured() const { return m_captured; }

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

    Window& m_window;
    Bitmap m_pixels;
    bool m_invalid = true;
    bool m_painting = false;
    bool m_captured = false;
};

}  // namespace platform
