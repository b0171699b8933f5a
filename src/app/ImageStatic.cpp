/*
 * Paints one bitmap resource centred on a white background, loading the resource again on every
 * paint.
 */
#include "app/ImageStatic.h"

#include <QPainter>

#include "app/AppResources.h"

CImageStatic::CImageStatic(int bitmapId, QWidget* parent) : QWidget(parent), m_nBitmapId(bitmapId) {
    setAccessibleName(QStringLiteral("Logo"));
}

// For a 100×50 client and a 40×20 bitmap the origin is (30, 15). For a 10-wide client and a
// 15-wide bitmap, x is -5/2 = -2, so two columns are cut on the left and three on the right.
QPoint CImageStatic::BitmapOrigin(const QSize& client, const QSize& bitmap) {
    // Integer division truncating toward zero, as C++ divides.
    return QPoint((client.width() - bitmap.width()) / 2, (client.height() - bitmap.height()) / 2);
}

void CImageStatic::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QImage bitmap = app::LoadBitmapResource(m_nBitmapId);
    // When the resource does not load, nothing is painted, not even the white.
    if (bitmap.isNull())
        return;
    painter.fillRect(rect(), Qt::white);
    painter.drawImage(BitmapOrigin(size(), bitmap.size()), bitmap);
}
