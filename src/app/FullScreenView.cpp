/*
 * Shows a borrowed widget in a frameless black top-level window that covers a screen. Enter
 * records the widget's parent and geometry, reparents the widget here and sizes it to the window,
 * and resizeEvent keeps it filling the window. Leave hands the widget back to the recorded parent
 * at the recorded geometry. A label hint floats over the content and a single-shot timer hides it.
 * While a widget is held, a close from the window system is refused and turned into
 * CloseRequested, so the owner decides how to leave.
 */
#include "app/FullScreenView.h"

#include <QCloseEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>

namespace app {

namespace {

constexpr int kHintMargin = 24;

}  // namespace

FullScreenView::FullScreenView() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    setWindowTitle(QStringLiteral("Orvan Remote Monitor"));
    // Only the main window's closing ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    // Without auto-fill the palette's black would not be painted behind the content.
    setAutoFillBackground(true);

    // Ours, drawn over the picture by the window system's compositor of child widgets; the desk never sees
    // it.
    m_hint = new QLabel(QString::fromLatin1(HINT_TEXT), this);
    m_hint->setAccessibleName(QString::fromLatin1(HINT_TEXT));
    m_hint->setStyleSheet(
        QStringLiteral("QLabel { background-color: rgba(32, 32, 32, 220); color: white; padding: 10px 18px; "
                       "border-radius: 6px; }"));
    m_hint->hide();
    m_hintTimer = new QTimer(this);
    m_hintTimer->setSingleShot(true);
    m_hintTimer->setInterval(HINT_DURATION_MS);
    // The timer only hides the label; Enter restarts it each time, so every entry shows the hint
    // for HINT_DURATION_MS again.
    connect(m_hintTimer, &QTimer::timeout, m_hint, &QWidget::hide);
}

FullScreenView::~FullScreenView() {
    // While active the borrowed widget is a child of this window and would be destroyed with it,
    // so it is handed back first.
    Leave();
}

void FullScreenView::Enter(QWidget* content, QScreen* screen) {
    // A second Enter while active would overwrite the recorded parent and geometry, so it is
    // ignored.
    if (content == nullptr || IsActive())
        return;
    m_content = content;
    m_contentParent = content->parentWidget();
    m_contentGeometry = content->geometry();
    content->setParent(this);
    // rect() is the window's current size. resizeEvent corrects the geometry once showFullScreen
    // resizes the window.
    content->setGeometry(rect());
    content->show();
    if (screen != nullptr) {
        setScreen(screen);
        // Without a window manager the full-screen state alone does not move or size the window.
        setGeometry(screen->geometry());
    }
    showFullScreen();
    raise();
    activateWindow();
    // The widget is given focus after activation so that keys go to it rather than to this window.
    content->setFocus(Qt::OtherFocusReason);

    m_hint->adjustSize();
    PlaceHint();
    m_hint->show();
    // Raised after the content is shown so the label stays on top of it.
    m_hint->raise();
    m_hintTimer->start();
}

void FullScreenView::Leave() {
    // The hint is stopped and hidden even when no widget is held.
    m_hintTimer->stop();
    m_hint->hide();
    if (!IsActive())
        return;
    // m_content is cleared before hiding, so IsActive reads false and resizeEvent no longer
    // stretches the widget. The local QPointer copy still reads null if the widget was destroyed
    // meanwhile.
    QPointer<QWidget> content = m_content;
    m_content = nullptr;
    hide();
    if (content != nullptr) {
        content->setParent(m_contentParent);
        content->setGeometry(m_contentGeometry);
        content->show();
        // With no recorded parent the widget becomes a top-level window of its own, and no window
        // is activated.
        if (m_contentParent != nullptr)
            m_contentParent->window()->activateWindow();
        content->setFocus(Qt::OtherFocusReason);
    }
}

void FullScreenView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only a held widget is stretched. The hint is re-centred either way.
    if (m_content != nullptr)
        m_content->setGeometry(rect());
    PlaceHint();
}

void FullScreenView::closeEvent(QCloseEvent* event) {
    if (!IsActive())
        return QWidget::closeEvent(event);
    // Ignoring the event keeps the window open until the owner calls Leave.
    event->ignore();
    emit CloseRequested();
}

// Across the top, centred, clear of the edge.
void FullScreenView::PlaceHint() {
    // For a 1920-pixel-wide window and a 200-pixel hint, the hint sits at (860, 24).
    m_hint->move((width() - m_hint->width()) / 2, kHintMargin);
}

}  // namespace app
