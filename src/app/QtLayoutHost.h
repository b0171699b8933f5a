#pragma once
#include <QBrush>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <unordered_map>

#include "layout/LayoutHost.h"

class QPainter;

namespace app {

// A layout tree's view of a widget and its direct children, which it finds by their control ids
// (DialogTemplateBuilder). Children keep their stacking order in Qt's child list, bottom first.
class QtLayoutHost : public layout::ChildDialogHost {
  public:
    explicit QtLayoutHost(QWidget* host) : m_host(host) {}

    QWidget* Widget() const { return m_host; }
    static QWidget* AsWidget(layout::WindowHandle handle) { return static_cast<QWidget*>(handle); }

    platform::Rect ClientRect() const override;
    layout::WindowHandle FindChild(uint32_t controlId) override;
    bool IsWindow(layout::WindowHandle child) const override;
    platform::Rect WindowRect(layout::WindowHandle child) const override;
    void MoveWindow(layout::WindowHandle child, const platform::Rect& rect) override;
    void RepaintNow(layout::WindowHandle child) override;
    void ShowWindow(layout::WindowHandle child, bool visible) override;
    bool IsVisible(layout::WindowHandle child) const override;
    // Brings the child to the top of the stacking order and makes it the host's first tab stop: the
    // keyboard follows the stacking order, as the layout's restacking expects.
    void BringToTop(layout::WindowHandle child) override;
    void AttachBuddy(layout::WindowHandle spin, layout::WindowHandle buddy) override;
    std::vector<layout::WindowHandle> Children() const override;
    std::string ClassName(layout::WindowHandle child) const override;
    uint32_t Style(layout::WindowHandle child) const override;
    platform::Rect TabDisplayArea(layout::WindowHandle tab, const platform::Rect& windowRect) const override;
    void SuspendUpdates(bool suspended) override;
    // Outside a paint event Qt cannot draw: this canvas schedules a paint of the region instead.
    std::unique_ptr<layout::BackgroundCanvas> GetDC() override;

    // The host as a page of its parent window.
    void ShowPage(bool visible) override;
    void MovePage(const platform::Rect& rectInParent) override;
    void BringPageToTop() override;

  private:
    void PutFirstInTabOrder(QWidget* child);

    QWidget* m_host;
    // Children handed out, so a destroyed one is recognised.
    std::unordered_map<layout::WindowHandle, QPointer<QWidget>> m_known;
};

// Paints a host's background inside a paint event.
class QtPainterCanvas : public layout::BackgroundCanvas {
  public:
    QtPainterCanvas(QPainter& painter, QBrush brush) : m_painter(painter), m_brush(std::move(brush)) {}
    void FillBackground(const layout::EraseRegion& region) override;

  private:
    QPainter& m_painter;
    QBrush m_brush;
};

}  // namespace app
