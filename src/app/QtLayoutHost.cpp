/*
 * Adapts a QWidget and its direct children to the layout code's host interface. Window handles are
 * plain QWidget pointers. FindChild records each one it hands out in m_known under a QPointer, and
 * that is how IsWindow later tells a live child from a deleted or moved one. Rectangles convert
 * between Qt's left-top-size form and the layout's exclusive right and bottom. Background erasing
 * goes through two canvases: one only schedules a repaint of the region, the other paints it with
 * a QPainter inside a paint event.
 */
#include "app/QtLayoutHost.h"

#include <QGroupBox>
#include <QPainter>
#include <QPolygon>
#include <QPushButton>
#include <QRegion>
#include <QStackedWidget>
#include <QTabWidget>

#include "app/DialogTemplateBuilder.h"
#include "resources/DialogTemplate.h"

namespace app {

namespace {

platform::Rect ToRect(const QRect& r) {
    // Right and bottom are exclusive: QRect(10, 20, 30, 40) becomes {10, 20, 40, 60}.
    return platform::Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

QRect ToQRect(const platform::Rect& r) {
    // A rectangle whose right lies left of its left gives width 0 rather than a negative size.
    return QRect(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
}

QRegion ToRegion(const layout::EraseRegion& region) {
    QRegion result(ToQRect(region.area));
    for (const platform::Rect& hole : region.holes)
        result -= QRegion(ToQRect(hole));
    for (const auto& t : region.triangleHoles) {
        const QPolygon triangle({QPoint(t[0].x, t[0].y), QPoint(t[1].x, t[1].y), QPoint(t[2].x, t[2].y)});
        // The triangles are cut out like the rectangles, so filling the region leaves them
        // unpainted.
        result -= QRegion(triangle, Qt::WindingFill);
    }
    return result;
}

class DeferredCanvas : public layout::BackgroundCanvas {
  public:
    explicit DeferredCanvas(QWidget* host) : m_host(host) {}
    void FillBackground(const layout::EraseRegion& region) override {
        if (m_host != nullptr)
            m_host->update(ToRegion(region));
    }

  private:
    // A QPointer, so a host destroyed before the canvas makes FillBackground do nothing.
    QPointer<QWidget> m_host;
};

}  // namespace

platform::Rect QtLayoutHost::ClientRect() const {
    return ToRect(m_host->rect());
}

layout::WindowHandle QtLayoutHost::FindChild(uint32_t controlId) {
    QWidget* child = DialogTemplateBuilder::FindControl(m_host, controlId);
    if (child != nullptr)
        m_known[child] = child;
    return child;
}

bool QtLayoutHost::IsWindow(layout::WindowHandle child) const {
    const auto it = m_known.find(child);
    // False for a handle never returned by FindChild, for a child since deleted, and for one now
    // under another parent.
    return it != m_known.end() && !it->second.isNull() && it->second->parentWidget() == m_host;
}

platform::Rect QtLayoutHost::WindowRect(layout::WindowHandle child) const {
    return ToRect(AsWidget(child)->geometry());
}

void QtLayoutHost::MoveWindow(layout::WindowHandle child, const platform::Rect& rect) {
    AsWidget(child)->setGeometry(ToQRect(rect));
}

void QtLayoutHost::RepaintNow(layout::WindowHandle child) {
    AsWidget(child)->update();
}

void QtLayoutHost::ShowWindow(layout::WindowHandle child, bool visible) {
    AsWidget(child)->setVisible(visible);
}

bool QtLayoutHost::IsVisible(layout::WindowHandle child) const {
    return !AsWidget(child)->isHidden();
}

void QtLayoutHost::BringToTop(layout::WindowHandle child) {
    QWidget* widget = AsWidget(child);
    widget->raise();
    PutFirstInTabOrder(widget);
}

void QtLayoutHost::PutFirstInTabOrder(QWidget* child) {
    if (child->focusPolicy() == Qt::NoFocus)
        return;
    // The host's tab stops as the keyboard meets them now (the focus chain runs through the whole window
    // and comes back to the host), the child moved to the front.
    std::vector<QWidget*> order{child};
    // Walks the whole focus ring once, keeping only the host's own children that take focus;
    // grandchildren and separate windows stay out of the reordered list.
    for (QWidget* w = m_host->nextInFocusChain(); w != nullptr && w != m_host; w = w->nextInFocusChain()) {
        if (w != child && w->parentWidget() == m_host && !w->isWindow() && w->focusPolicy() != Qt::NoFocus)
            order.push_back(w);
    }
    // Qt takes a widget that already follows another in the ring, skipping widgets that take no focus, as
    // in place; the chain would then start wherever the ring happened to wrap. The host is a tab stop for
    // the moment the chain is hung after it.
    const Qt::FocusPolicy hostPolicy = m_host->focusPolicy();
    m_host->setFocusPolicy(Qt::TabFocus);
    QWidget* previous = m_host;
    for (QWidget* w : order) {
        QWidget::setTabOrder(previous, w);
        previous = w;
    }
    m_host->setFocusPolicy(hostPolicy);
}

void QtLayoutHost::AttachBuddy(layout::WindowHandle /*spin*/, layout::WindowHandle /*buddy*/) {
    // Qt's spin boxes carry their own field; nothing follows a moved control.
}

std::vector<layout::WindowHandle> QtLayoutHost::Children() const {
    std::vector<layout::WindowHandle> children;
    const QObjectList& objects = m_host->children();
    // Qt lists children bottom first, so walking the list backwards gives the topmost child first;
    // top-level windows parented to the host are left out.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        if (auto* widget = qobject_cast<QWidget*>(*it); widget != nullptr && !widget->isWindow())
            children.push_back(widget);
    }
    return children;
}

std::string QtLayoutHost::ClassName(layout::WindowHandle child) const {
    const QWidget* widget = AsWidget(child);
    const QString fromTemplate = DialogTemplateBuilder::WindowClass(widget);
    // A class recorded by the template builder wins over anything guessed from the widget type.
    if (!fromTemplate.isEmpty())
        return fromTemplate.toStdString();
    if (qobject_cast<const QGroupBox*>(widget) != nullptr ||
        qobject_cast<const QPushButton*>(widget) != nullptr)
        return layout::kButtonClass;
    if (qobject_cast<const QTabWidget*>(widget) != nullptr)
        return layout::kTabControlClass;
    // Any other widget reports its Qt class name.
    return widget->metaObject()->className();
}

uint32_t QtLayoutHost::Style(layout::WindowHandle child) const {
    const QWidget* widget = AsWidget(child);
    uint32_t style = DialogTemplateBuilder::WindowStyle(widget);
    if (qobject_cast<const QGroupBox*>(widget) != nullptr)
        style = (style & ~resources::style::kButtonKindMask) | resources::style::kGroupBox;
    return style;
}

platform::Rect QtLayoutHost::TabDisplayArea(layout::WindowHandle tab,
                                            const platform::Rect& windowRect) const {
    const auto* tabs = qobject_cast<const QTabWidget*>(AsWidget(tab));
    const QStackedWidget* pages = tabs != nullptr ? tabs->findChild<QStackedWidget*>() : nullptr;
    if (pages == nullptr)
        return windowRect;
    // The page stack's geometry is relative to the tab widget, so it is offset by windowRect: left
    // 100 with pages at x 2 gives 102.
    const QRect inTabs = pages->geometry();
    return platform::Rect{windowRect.left + inTabs.left(), windowRect.top + inTabs.top(),
                          windowRect.left + inTabs.left() + inTabs.width(),
                          windowRect.top + inTabs.top() + inTabs.height()};
}

void QtLayoutHost::SuspendUpdates(bool suspended) {
    // Suspending turns off painting of the host and its children until the next call with false.
    m_host->setUpdatesEnabled(!suspended);
}

std::unique_ptr<layout::BackgroundCanvas> QtLayoutHost::GetDC() {
    return std::make_unique<DeferredCanvas>(m_host);
}

void QtLayoutHost::ShowPage(bool visible) {
    m_host->setVisible(visible);
}

void QtLayoutHost::MovePage(const platform::Rect& rectInParent) {
    m_host->setGeometry(ToQRect(rectInParent));
}

void QtLayoutHost::BringPageToTop() {
    m_host->raise();
}

void QtPainterCanvas::FillBackground(const layout::EraseRegion& region) {
    // save and restore keep the clip from leaking into whatever the paint event draws next.
    m_painter.save();
    m_painter.setClipRegion(ToRegion(region));
    // Fills the whole area, but the clip keeps the holes and triangles untouched.
    m_painter.fillRect(ToQRect(region.area), m_brush);
    m_painter.restore();
}

}  // namespace app
