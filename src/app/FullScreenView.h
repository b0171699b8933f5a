#pragma once
#include <QPointer>
#include <QRect>
#include <QWidget>

class QLabel;
class QScreen;
class QTimer;

namespace app {

// The desk's screen alone on a whole screen: a frameless black top-level window that borrows one widget
// (the display) and fills itself with it, with a short hint over it on entering. The window the widget
// came from is not touched, so giving the widget back restores it exactly as it was.
class FullScreenView : public QWidget {
    Q_OBJECT
  public:
    static constexpr const char* HINT_TEXT = "Press F8 for the menu";
    static constexpr int HINT_DURATION_MS = 3000;

    FullScreenView();
    ~FullScreenView() override;

    // Takes `content` from its parent and shows it filling `screen` (the screen the window is on), with
    // the keyboard focus and the hint for HINT_DURATION_MS.
    void Enter(QWidget* content, QScreen* screen);
    // Gives the widget back to its parent at its old place and hides this window.
    void Leave();
    bool IsActive() const { return !m_content.isNull(); }

    // Test seams: the hint and the timer that takes it away.
    QLabel* Hint() const { return m_hint; }
    QTimer* HintTimer() const { return m_hintTimer; }

  signals:
    // The window system asked this window to close: the owner leaves full screen.
    void CloseRequested();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void PlaceHint();

    QPointer<QWidget> m_content;
    QPointer<QWidget> m_contentParent;
    QRect m_contentGeometry;
    QLabel* m_hint = nullptr;
    QTimer* m_hintTimer = nullptr;
};

}  // namespace app
