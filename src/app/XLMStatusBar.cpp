/*
 * A strip at the bottom of the dialog that carries a control id and window class for the builder's
 * lookups. It holds a square size grip at its right end and draws a one-pixel top border in the
 * palette's mid colour.
 */
#include "app/XLMStatusBar.h"

#include <QPainter>
#include <QSizeGrip>

#include "app/DialogTemplateBuilder.h"
#include "layout/LayoutHost.h"

CXLMStatusBar::CXLMStatusBar(QWidget* parent) : QWidget(parent), m_grip(new QSizeGrip(this)) {
    app::DialogTemplateBuilder::SetControlId(this, kControlId);
    app::DialogTemplateBuilder::SetWindowClass(this, QString::fromLatin1(layout::kStatusBarClass));
    setObjectName(QStringLiteral("statusBar"));
}

void CXLMStatusBar::PlaceAtBottom(int height) {
    const QWidget* parent = parentWidget();
    if (parent == nullptr)
        return;
    // Example: a 400x300 parent with a height of 24 puts the bar at y 276, 400 wide.
    setGeometry(0, parent->height() - height, parent->width(), height);
    // The grip is square, height by height, in the right corner: x 376 in that example.
    m_grip->setGeometry(width() - height, 0, height, height);
    // Raised so no control drawn later covers it.
    raise();
}

void CXLMStatusBar::resizeEvent(QResizeEvent* /*event*/) {
    // Keeps the grip square in the corner when the bar is resized directly.
    m_grip->setGeometry(width() - height(), 0, height(), height());
}

void CXLMStatusBar::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, 0, width() - 1, 0);
}
