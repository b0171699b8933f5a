/*
 * Draws a label as a link and follows the pointer over it. When the pointer enters or moves over
 * the label, the link is marked as hovered, switches to the underlined font in hover mode, and
 * starts a platform timer. The timer polls the cursor until it leaves, then brings back the normal
 * font. A left release inside the label opens the address, marks the link visited on success or
 * beeps on failure, and emits Opened. PositionWindow fits the geometry again after a change of
 * text, address or outside font.
 */
#include "app/XHyperLink.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

CXHyperLink::CXHyperLink(QWidget* parent) : QLabel(parent) {
    m_beep = [] { QApplication::beep(); };
    // Plain text: the characters are measured and drawn as they are, with no markup.
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Moves must arrive with no button down, or the pointer could never be noticed arriving.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    // Both fonts are taken from the widget's font as it stands after construction.
    MakeFonts();
}

CXHyperLink::~CXHyperLink() {
    // The timer's callback captures this, so it must be stopped before the widget goes.
    StopHoverTimer();
}

void CXHyperLink::MakeFonts() {
    m_StdFont = font();
    m_StdFont.setUnderline(false);
    m_UnderlineFont = m_StdFont;
    m_UnderlineFont.setUnderline(true);
}

void CXHyperLink::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // A font given from outside (the dialog's) becomes the link's normal font.
    if (event->type() == QEvent::FontChange && !m_bSwitchingFont) {
        MakeFonts();
        // The new font is underlined again when the current state calls for it: UNDERLINE_ALWAYS,
        // or hovering in UNDERLINE_HOVER mode.
        if (m_nUnderline == UNDERLINE_ALWAYS || (m_bOverControl && m_nUnderline == UNDERLINE_HOVER))
            SwitchFont(m_UnderlineFont);
        PositionWindow();
    }
}

void CXHyperLink::SwitchFont(const QFont& newFont) {
    m_bSwitchingFont = true;
    setFont(newFont);
    m_bSwitchingFont = false;
}

void CXHyperLink::SetURL(const QString& url) {
    m_strURL = url;
    PositionWindow();
    setToolTip(url);
}

void CXHyperLink::SetWindowText(const QString& text) {
    setText(text);
    update();
    PositionWindow();
}

void CXHyperLink::SetVisited(bool visited) {
    m_bVisited = visited;
    update();
}

QColor CXHyperLink::CurrentTextColour() const {
    // Hover wins over visited: a visited link under the pointer is drawn in m_crHover.
    if (m_bOverControl)
        return m_crHover;
    return m_bVisited ? m_crVisited : m_crLink;
}

// The window takes the size of its text as drawn underlined, keeping the edge its alignment names.
void CXHyperLink::PositionWindow() {
    // With fitting off, the geometry stays as the caller or layout set it.
    if (!m_bAdjustToFit)
        return;
    // The underlined font is measured, so the size does not depend on which of the two fonts is
    // current.
    const QFontMetrics metrics(m_UnderlineFont);
    const QMargins margins = contentsMargins();
    const int width = metrics.horizontalAdvance(text()) + margins.left() + margins.right();
    const int height = metrics.height() + margins.top() + margins.bottom();
    QRect r = geometry();
    // Example: left 100, width 60, so the centre x is 129; a new width of 40 gives left 109.
    // Right-aligned, right edge 159 with new width 40 gives left 120, so the right edge stays 159.
    if (alignment() & Qt::AlignHCenter)
        r.moveLeft(r.center().x() - width / 2);
    else if (alignment() & Qt::AlignRight)
        r.moveLeft(r.right() + 1 - width);
    r.setSize(QSize(width, height));
    setGeometry(r);
}

void CXHyperLink::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    // An invalid colour fills nothing, and the parent's background shows through.
    if (m_crBackground.isValid())
        painter.fillRect(rect(), m_crBackground);
    painter.setFont(font());
    painter.setPen(CurrentTextColour());
    // The text is drawn here rather than by QLabel, so its colour comes from CurrentTextColour.
    painter.drawText(contentsRect(), static_cast<int>(alignment()), text());
}

void CXHyperLink::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    OnPointerOver();
}

void CXHyperLink::mouseMoveEvent(QMouseEvent* event) {
    // Moves set hover as well, for example after a click cleared it while the pointer stayed over
    // the link.
    OnPointerOver();
    QLabel::mouseMoveEvent(event);
}

void CXHyperLink::OnPointerOver() {
    // Only the first arrival does the work, so one timer at most is started.
    if (m_bOverControl)
        return;
    m_bOverControl = true;
    // In UNDERLINE_ALWAYS mode the font is underlined already.
    if (m_nUnderline == UNDERLINE_HOVER)
        SwitchFont(m_UnderlineFont);
    update();
    // The pointer may leave without this window hearing of it (another window on top, a grab): the
    // timer looks where it is until it has gone.
    if (m_nTimerId == 0 && platform::HasBackend())
        m_nTimerId = platform::StartTimer(HOVER_TIMER_PERIOD_MS, [this] { OnHoverTimer(); });
}

void CXHyperLink::OnHoverTimer() {
    // Runs every HOVER_TIMER_PERIOD_MS; the global cursor position is mapped into the label's
    // coordinates.
    if (rect().contains(mapFromGlobal(QCursor::pos())))
        return;
    m_bOverControl = false;
    StopHoverTimer();
    // UNDERLINE_ALWAYS keeps its underline after the pointer leaves.
    if (m_nUnderline != UNDERLINE_ALWAYS)
        SwitchFont(m_StdFont);
    update();
}

void CXHyperLink::StopHoverTimer() {
    if (m_nTimerId != 0 && platform::HasBackend())
        platform::StopTimer(m_nTimerId);
    // The id is cleared even without a backend, so IsHoverTimerRunning reports false.
    m_nTimerId = 0;
}

void CXHyperLink::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // The release must fall inside the label: pressing, then dragging off before releasing, opens
    // nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        OnClicked();
}

void CXHyperLink::OnClicked() {
    // After a click the link shows its visited or link colour; the timer still runs, and its next
    // tick outside the label stops it.
    m_bOverControl = false;
    const bool success = GotoURL(m_strURL);
    // A failed open also clears an earlier visit.
    m_bVisited = success;
    if (success)
        SetVisited(true);
    else {
        update();
        if (m_beep)
            m_beep();
    }
    emit Opened(success);
}

bool CXHyperLink::GotoURL(const QString& url) {
    // Nothing is opened, yet the link counts as visited and no beep sounds.
    if (url.isEmpty())
        return true;
    // Strict parsing rejects an ill-formed address instead of correcting it, so the desktop is
    // never asked to open it.
    const QUrl address(url, QUrl::StrictMode);
    if (!address.isValid())
        return false;
    return QDesktopServices::openUrl(address);
}
