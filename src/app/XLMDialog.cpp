/*
 * Acts as the window for CXLMDialogCore: it passes size, move, paint and destruction on to the
 * core, and answers the core's geometry questions through the DialogWindow methods. Create builds
 * the template's controls once, on the first show at the latest, and then OnInitDialog adds the
 * status bar. After each layout change or resize, the core's tracking size is turned into a client
 * size and becomes Qt's minimum and maximum size. A placement set while the window is hidden is
 * remembered and applied again once it shows.
 */
#include "app/XLMDialog.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <algorithm>

#include "app/XLMStatusBar.h"
#include "resources/DialogTemplate.h"

namespace {

platform::Rect ToRect(const QRect& r) {
    // Right and bottom are exclusive: QRect(10, 20, 100, 50) becomes {10, 20, 110, 70}.
    return platform::Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// The largest size Qt accepts for a widget.
constexpr int kQtMaximumSize = 16777215;

}  // namespace

CXLMDialog::CXLMDialog(int32_t templateId, QWidget* parent, bool statusBar)
    : QDialog(parent),
      m_nTemplateId(templateId),
      m_bStatusBar(statusBar),
      m_host(this),
      m_core(*this, m_host, nullptr) {}

CXLMDialog::~CXLMDialog() {
    // IsWindow answers false from here on, while the core finishes its work in OnDestroy.
    m_bDestroying = true;
    m_core.OnDestroy();
}

bool CXLMDialog::Create() {
    // A second call returns true without building anything again.
    if (m_bCreated)
        return true;
    const resources::DialogTemplate* dialog =
        resources::FindDialogTemplate(static_cast<uint32_t>(m_nTemplateId));
    if (dialog == nullptr)
        return false;
    // The flag is set before building, so a show started in the meantime does not run Create
    // twice, and resize events already reach the core.
    m_bCreated = true;
    // The profile reaches the core before the controls and OnInitDialog, which may restore a
    // placement.
    m_core.SetProfile(m_pProfile);
    app::DialogTemplateBuilder::Build(*dialog, this, app::TemplateUse::Dialog, m_factory);
    // A dialog with neither a status bar nor a thick frame is fixed at the size its template
    // built.
    const bool sizable = m_bStatusBar || (dialog->style & resources::style::kThickFrame) != 0;
    // Qt's own grip stays off; CXLMStatusBar brings one.
    setSizeGripEnabled(false);
    if (!sizable)
        setFixedSize(size());
    return OnInitDialog();
}

bool CXLMDialog::OnInitDialog() {
    if (m_bStatusBar) {
        // The layout keeps a strip free at the bottom for the bar.
        GetLayoutRoot().SetReserveBottom(true);
        m_pStatusBar = new CXLMStatusBar(this);
        RepositionBars();
    }
    return true;
}

bool CXLMDialog::SetLayout(const char* name, CXLMLayoutGroup* group) {
    const bool installed = m_core.SetLayout(name, group);
    // Limits are applied only when the tree was installed.
    if (installed)
        ApplyTrackingSize();
    return installed;
}

void CXLMDialog::UpdateLayout() {
    m_core.UpdateLayout();
    ApplyTrackingSize();
}

void CXLMDialog::setVisible(bool visible) {
    // Before the window shows: controls made while it is being shown would stay hidden, and its first
    // size and place come from the restored placement.
    if (visible && !m_bCreated)
        Create();
    QDialog::setVisible(visible);
    // Queued, so the placement is applied after the show has finished and the frame is known.
    if (visible && m_pendingOuter)
        QMetaObject::invokeMethod(this, &CXLMDialog::ApplyPendingPlacement, Qt::QueuedConnection);
}

void CXLMDialog::ApplyPendingPlacement() {
    // A move made while visible, or hiding again, may have cancelled it since it was queued.
    if (!m_pendingOuter || !isVisible())
        return;
    const platform::Rect outer = *m_pendingOuter;
    m_pendingOuter.reset();
    if (WindowRect() != outer)
        MoveWindow(outer);
}

void CXLMDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Resize events that come before Create are ignored.
    if (!m_bCreated)
        return;
    m_core.OnSize(event->size().width(), event->size().height());
    // The bar is placed after the core's layout, and the limits are set last.
    RepositionBars();
    ApplyTrackingSize();
}

void CXLMDialog::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    if (m_bCreated)
        m_core.OnMove();
}

void CXLMDialog::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    app::QtPainterCanvas canvas(painter, palette().brush(backgroundRole()));
    m_core.EraseBackground(canvas);
}

platform::Rect CXLMDialog::ClientRect() const {
    return platform::Rect{0, 0, width(), height()};
}

platform::Rect CXLMDialog::WindowRect() const {
    return ToRect(frameGeometry());
}

void CXLMDialog::MoveWindow(const platform::Rect& outer) {
    const QRect frame = frameGeometry();
    // Frame thickness. Example: frame 820x640 around a client of 800x600 gives 20 and 40, so an
    // outer 1000x700 becomes resize(980, 660).
    const int frameWidth = frame.width() - width();
    const int frameHeight = frame.height() - height();
    // Zero guards against an outer size smaller than the frame.
    resize(std::max(0, outer.Width() - frameWidth), std::max(0, outer.Height() - frameHeight));
    move(outer.left, outer.top);
    // Once visible, the frame is known and nothing is pending; while hidden, the frame may measure
    // zero, so the rectangle is kept to be set again on show.
    if (isVisible())
        m_pendingOuter.reset();
    else
        m_pendingOuter = outer;
}

std::optional<platform::Rect> CXLMDialog::WorkArea() const {
    // Only the primary screen is used, whichever screen the dialog is on.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return std::nullopt;
    return ToRect(screen->availableGeometry());
}

int CXLMDialog::StatusBarHeight() const {
    // The bar's height is the core's vertical margin plus the strip the layout reserves.
    return m_core.GetMarginY() + CXLMLayoutRoot::kReservedBottom;
}

void CXLMDialog::RepositionBars() {
    if (m_pStatusBar != nullptr)
        m_pStatusBar->PlaceAtBottom(StatusBarHeight());
}

void CXLMDialog::ApplyTrackingSize() {
    // Setting the limits can resize the window, and that resize calls this again; the flag stops
    // the recursion.
    if (m_bApplyingLimits)
        return;
    const std::optional<layout::TrackingSize> outer = m_core.GetTrackingSize();
    if (!outer)
        return;
    const layout::TrackingSize client = layout::ClientTrackingSize(*outer, ClientRect(), WindowRect());
    m_bApplyingLimits = true;
    // The values are held to Qt's range, and each maximum is raised to at least its minimum, so Qt
    // never gets a maximum below a minimum.
    const int minWidth = std::clamp(client.minWidth, 0, kQtMaximumSize);
    const int minHeight = std::clamp(client.minHeight, 0, kQtMaximumSize);
    setMinimumSize(minWidth, minHeight);
    setMaximumSize(std::max(client.maxWidth, minWidth), std::max(client.maxHeight, minHeight));
    m_bApplyingLimits = false;
}

bool CXLMDialog::SwallowClosingKey(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // An accepted key goes no further, so QDialog never sees it to accept or reject the
            // dialog.
            event->accept();
            return true;
        default:
            return false;
    }
}
